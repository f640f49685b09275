// Numbers read and written as the desk host does, so that the page accepts
// the same profiles and writes the same log bytes: its decimal syntax and
// range, and printf's "%.Nf" (exact, ties to even).

function bigIntOfWords(low, high) { return (BigInt(high >>> 0) << 32n) | BigInt(low >>> 0); }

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

export function formatFixed(x, digits) { return formatFixedWords(wordsOf(x), digits); }

// The desk host's number syntax: decimal only, an optional sign, digits with
// an optional fraction, an optional exponent.
const kDecimal = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

// A field read as the desk host reads a number: {value} for a decimal number
// (correctly rounded, subnormals and underflow to zero included),
// {outOfRange: true} for one beyond a double's range, null for anything else.
export function parseDecimal(field) {
    if (!kDecimal.test(field)) return null;
    const value = Number(field);
    if (!Number.isFinite(value)) return { outOfRange: true };
    return { value };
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
