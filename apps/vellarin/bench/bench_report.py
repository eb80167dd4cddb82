"""The line every window bench ends with: each run's time in the window
against its peer's in the same run, in milliseconds (or seconds)."""


def print_runs(ours, theirs, peer="vellarin-cli", seconds=False):
    if seconds:
        runs = ", ".join(f"{x:.2f}/{y:.2f}" for x, y in zip(ours, theirs))
    else:
        runs = ", ".join(f"{x * 1000:.0f}/{y * 1000:.0f}" for x, y in zip(ours, theirs))
    print(f"  runs (window / {peer}, {'s' if seconds else 'ms'}): {runs}")
