// Offers bytes, text or a Blob as a file the browser saves: nothing leaves the page.
export function download(data, fileName, type = "application/octet-stream") {
    const url = URL.createObjectURL(data instanceof Blob ? data : new Blob([data], { type }));
    const link = Object.assign(document.createElement("a"), { href: url, download: fileName });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}

const kPiecesABlob = 16;  // a long text's pieces encoded at a time: a few milliseconds' work

// A long text's pieces as one Blob, encoded a few at a time, `pause()` awaited between.
export async function blobOfPieces(pieces, type, pause) {
    const parts = [];
    for (let i = 0; i < pieces.length; i += kPiecesABlob) {
        if (i !== 0) await pause();
        parts.push(new Blob(pieces.slice(i, i + kPiecesABlob)));
    }
    return new Blob(parts, { type });
}
