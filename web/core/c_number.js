// Numbers read and written as the desk host's C library does, so that the
// page accepts the same profiles and writes the same log bytes: strtod's
// syntax and range errors, and printf's "%.Nf" (exact, ties to even).

const kMinNormal = 2.2250738585072014e-308;

function bigIntOfWords(low, high) {
    return (BigInt(high >>> 0) << 32n) | BigInt(low >>> 0);
}

// sign, and |x| as mantissa * 2^exponent, of a finite double's bits.
function decompose(low, high) {
    const bits = bigIntOfWords(low, high);
    const negative = (bits >> 63n) === 1n;
    const biased = Number((bits >> 52n) & 0x7ffn);
    const fraction = bits & ((1n << 52n) - 1n);
    if (biased === 0) return { negative, mantissa: fraction, exponent: -1074 };
    return { negative, mantissa: fraction | (1n << 52n), exponent: biased - 1075 };
}

const scratch = new DataView(new ArrayBuffer(8));
function wordsOf(x) {
    scratch.setFloat64(0, x, true);
    return { low: scratch.getUint32(0, true), high: scratch.getUint32(4, true) };
}

// printf("%.<digits>f") of the double with these bits: "nan", "-nan",
// "inf", "-inf", or the exact value rounded to nearest, ties to even.
export function formatFixedWords(words, digits) {
    const high = words.high >>> 0;
    const negative = (high >>> 31) === 1;
    const sign = negative ? "-" : "";
    if (((high >>> 20) & 0x7ff) === 0x7ff) {
        const isNan = (high & 0xfffff) !== 0 || words.low !== 0;
        return sign + (isNan ? "nan" : "inf");
    }
    const { mantissa, exponent } = decompose(words.low, words.high);
    let scaled = mantissa * 10n ** BigInt(digits);
    if (exponent >= 0) {
        scaled <<= BigInt(exponent);
    } else {
        const divisor = 1n << BigInt(-exponent);
        const quotient = scaled / divisor;
        const twice = (scaled % divisor) * 2n;
        scaled = quotient + (twice > divisor || (twice === divisor && (quotient & 1n) === 1n) ? 1n : 0n);
    }
    let text = scaled.toString().padStart(digits + 1, "0");
    if (digits > 0) text = `${text.slice(0, text.length - digits)}.${text.slice(text.length - digits)}`;
    return sign + text;
}

export function formatFixed(x, digits) {
    return formatFixedWords(wordsOf(x), digits);
}

const kDecimal = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;
const kHexadecimal = /^([+-]?)0[xX]([0-9a-fA-F]*)\.?([0-9a-fA-F]*)(?:[pP]([+-]?\d+))?$/;

// A hexadecimal float, correctly rounded; `exact` tells whether no rounding happened.
function hexadecimalValue(match) {
    const [, sign, whole, fraction, power] = match;
    const negate = (v) => (sign === "-" ? -v : v);
    const mantissa = BigInt(`0x${whole || "0"}${fraction}`);
    const exponent = Number(power ?? "0") - 4 * fraction.length;
    if (mantissa === 0n) return { value: negate(0), exact: true };
    const length = mantissa.toString(2).length;
    const top = exponent + length;  // the value lies in [2^(top-1), 2^top)
    if (top > 1024) return { value: negate(Infinity), exact: false };
    const lastPlace = Math.max(top - 53, -1074);  // the weight of the last bit a double keeps
    const shift = lastPlace - exponent;
    if (shift <= 0) return { value: negate(Number(mantissa) * 2 ** exponent), exact: true };
    if (shift > length + 1) return { value: negate(0), exact: false };
    const big = BigInt(shift);
    let kept = mantissa >> big;
    const rest = mantissa & ((1n << big) - 1n);
    const half = 1n << (big - 1n);
    if (rest > half || (rest === half && (kept & 1n) === 1n)) kept += 1n;
    return { value: negate(Number(kept) * 2 ** lastPlace), exact: rest === 0n };
}

// strtod of the whole field with errno and isfinite checked, as the desk
// host reads a number: the value, or null when the field is not one.
export function parseCNumber(field) {
    if (field.length === 0) return null;
    const text = field.replace(/^[ \t\n\v\f\r]+/, "");
    if (kDecimal.test(text)) {
        const value = Number(text);
        if (!Number.isFinite(value)) return null;  // out of range
        const mantissa = text.replace(/[eE].*$/, "");
        const tiny = value === 0 ? /[1-9]/.test(mantissa) : Math.abs(value) < kMinNormal;
        return tiny ? null : value;  // underflow
    }
    const hex = kHexadecimal.exec(text);
    if (hex !== null && (hex[2].length > 0 || hex[3].length > 0)) {
        const { value, exact } = hexadecimalValue(hex);
        if (!Number.isFinite(value)) return null;
        if (!exact && (value === 0 || Math.abs(value) < kMinNormal)) return null;
        return value;
    }
    return null;
}

// printf("%g") for the short numbers of messages.
export function formatShort(x) {
    if (Number.isNaN(x)) return "nan";
    if (!Number.isFinite(x)) return x < 0 ? "-inf" : "inf";
    if (x === 0) return Object.is(x, -0) ? "-0" : "0";
    const exponent = Math.floor(Math.log10(Math.abs(Number(x.toPrecision(6)))));
    if (exponent < -4 || exponent >= 6) {
        const [m, e] = x.toExponential(5).split("e");
        const trimmed = m.includes(".") ? m.replace(/0+$/, "").replace(/\.$/, "") : m;
        const power = Number(e);
        return `${trimmed}e${power < 0 ? "-" : "+"}${String(Math.abs(power)).padStart(2, "0")}`;
    }
    const fixed = x.toFixed(Math.max(0, 5 - exponent));
    return fixed.includes(".") ? fixed.replace(/0+$/, "").replace(/\.$/, "") : fixed;
}
