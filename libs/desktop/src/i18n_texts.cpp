#include "i18n_texts.hpp"

namespace vl::desktop::i18n {

// context TAB English TAB German
const std::string_view kGermanCatalog =
    "# Deutsch\n"
    "\tOpen\tÖffnen\n"
    "\tPrevious page\tVorherige Seite\n"
    "\tNext page\tNächste Seite\n"
    "\tPage {n} of {count}\tSeite {n} von {count}\n"
    "\tPassword\tKennwort\n"
    "\tOK\tOK\n"
    "\tCancel\tAbbrechen\n"
    "\t{name} is protected. Enter its password to open it.\t{name} ist geschützt. Geben Sie das Kennwort ein, um "
    "die Datei zu öffnen.\n"
    "\tIncorrect password. Try again.\tFalsches Kennwort. Versuchen Sie es erneut.\n"
    "\tCouldn't read {name}: {e}\t{name} konnte nicht gelesen werden: {e}\n"
    "\tCouldn't open {name}: {e}\t{name} konnte nicht geöffnet werden: {e}\n"
    "\tCouldn't recover {name}: {e}\t{name} konnte nicht wiederhergestellt werden: {e}\n"
    "\tRecover documents\tDokumente wiederherstellen\n"
    "\tVellarin closed without saving these documents:\tVellarin wurde beendet, ohne diese Dokumente zu "
    "speichern:\n"
    "\tRestore\tWiederherstellen\n"
    "\tDiscard\tVerwerfen\n"
    "\tLater\tSpäter\n"
    "\tNo recent files\tKeine zuletzt geöffneten Dateien\n"
    "\tSaved {name}\t{name} gespeichert\n"
    "\tCouldn't save {name}: {e}\t{name} konnte nicht gespeichert werden: {e}\n"
    "\tThe document changed while you were choosing a file, so nothing was changed.\tDas Dokument hat sich "
    "geändert, während Sie eine Datei ausgewählt haben; es wurde nichts geändert.\n"
    "key\tSpace\tLeertaste\n"
    "key\tDelete\tEntf\n"
    "@plural\t{n} page|{n} pages\t{n} Seite|{n} Seiten\n";

}  // namespace vl::desktop::i18n
