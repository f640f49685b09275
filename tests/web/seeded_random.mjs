// Seeded random choices for tests (xorshift32): the same cases on every run,
// so that a failure names one that can be made again.
export function generator(seed) {
    let state = seed >>> 0 || 1;
    const next = () => {
        state ^= state << 13;
        state >>>= 0;
        state ^= state >>> 17;
        state ^= state << 5;
        state >>>= 0;
        return state / 2 ** 32;
    };
    return { next, pick: (list) => list[Math.floor(next() * list.length)], chance: (p) => next() < p };
}
