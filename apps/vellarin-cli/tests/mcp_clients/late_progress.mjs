// The official SDK hands notifications on a turn later than an answer read
// in the same chunk, and by then has let go of the call's progress handler:
// it reports those as errors of an unknown token. catchLateProgress hands
// each such step, in the order they came, to the list into() returns (none:
// dropped); settled() waits for the turn they come on.
export function catchLateProgress(client, into) {
  client.onerror = (error) => {
    const late = /unknown token: (.*)$/s.exec(error.message);
    if (!late) throw error;
    const { progressToken, ...step } = JSON.parse(late[1]).params;
    into()?.push(step);
  };
}

export const settled = () => new Promise((resolve) => setImmediate(resolve));
