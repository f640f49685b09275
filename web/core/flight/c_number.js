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
// an optional fraction (at least one digit in all), an optional exponent.
// Scanned once, left to right: a regular expression for it backtracks, in
// time quadratic in a long run of digits that ends badly.
function hasDecimalSyntax(text) {
    let at = 0;
    const digitsFrom = (from) => {
        let end = from;
        while (end < text.length && text.charCodeAt(end) >= 48 && text.charCodeAt(end) <= 57) ++end;
        return end;
    };
    if (text[at] === "+" || text[at] === "-") ++at;
    const integerEnd = digitsFrom(at);
    let digits = integerEnd - at;
    at = integerEnd;
    if (text[at] === ".") {
        const fractionEnd = digitsFrom(at + 1);
        digits += fractionEnd - at - 1;
        at = fractionEnd;
    }
    if (digits === 0) return false;
    if (text[at] === "e" || text[at] === "E") {
        ++at;
        if (text[at] === "+" || text[at] === "-") ++at;
        const exponentEnd = digitsFrom(at);
        if (exponentEnd === at) return false;
        at = exponentEnd;
    }
    return at === text.length;
}

// A field read as the desk host reads a number: {value} for a decimal number
// (correctly rounded, subnormals and underflow to zero included),
// {outOfRange: true} for one beyond a double's range, null for anything else.
export function parseDecimal(field) {
    if (!hasDecimalSyntax(field)) return null;
    const value = Number(field);
    if (!Number.isFinite(value)) return { outOfRange: true };
    return { value };
}

// printf("%g") for the short numbers of messages: six significant digits
// of the exact value, rounded to nearest with ties to even, as the desk
// host's C library rounds (123456.5 is "123456").
export function formatShort(x) {
    if (Number.isNaN(x)) return "nan";
    if (!Number.isFinite(x)) return x < 0 ? "-inf" : "inf";
    const sign = x < 0 || Object.is(x, -0) ? "-" : "";
    if (x === 0) return `${sign}0`;
    const [whole, fraction] = formatFixed(Math.abs(x), 1074).split(".");
    const all = whole + fraction;
    let first = 0;
    while (all[first] === "0") ++first;
    let exponent = whole.length - 1 - first;
    let digits = all.slice(first, first + 6).padEnd(6, "0");
    const rest = all.slice(first + 6);
    const beyondHalf = rest.length > 1 && /[1-9]/.test(rest.slice(1));
    const roundUp = rest[0] > "5" || (rest[0] === "5" && (beyondHalf || Number(digits[5]) % 2 === 1));
    if (roundUp) {
        digits = String(Number(digits) + 1);
        if (digits.length > 6) {
            digits = digits.slice(0, 6);
            ++exponent;
        }
    }
    const withoutZeros = (text) => {
        let end = text.length;
        while (end > 0 && text[end - 1] === "0") --end;
        return text.slice(0, end);
    };
    if (exponent < -4 || exponent >= 6) {
        const tail = withoutZeros(digits.slice(1));
        const power = String(Math.abs(exponent)).padStart(2, "0");
        return `${sign}${digits[0]}${tail ? `.${tail}` : ""}e${exponent < 0 ? "-" : "+"}${power}`;
    }
    if (exponent >= 0) {
        const tail = withoutZeros(digits.slice(exponent + 1));
        return `${sign}${digits.slice(0, exponent + 1)}${tail ? `.${tail}` : ""}`;
    }
    return `${sign}0.${"0".repeat(-exponent - 1)}${withoutZeros(digits)}`;
}
