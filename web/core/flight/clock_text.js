// Flight times as a pilot reads them: h:mm:ss, the fraction of a second
// dropped; a profile's times may start below zero.

export function clockText(seconds) {
    if (!Number.isFinite(seconds)) return String(seconds);
    const whole = Math.floor(Math.abs(seconds) + 1e-9);
    const sign = seconds < 0 && whole > 0 ? "-" : "";
    const two = (n) => String(n).padStart(2, "0");
    return `${sign}${Math.floor(whole / 3600)}:${two(Math.floor(whole / 60) % 60)}:${two(whole % 60)}`;
}
