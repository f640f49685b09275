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

// A long text made into a Blob as its pieces come, a few at a time, so that
// the page holds no more than a few pieces of it as strings.
export class BlobOfPieces {
    constructor(type) {
        this.type = type;
        this.parts = [];
        this.waiting = [];
    }

    // The next piece, or null: the pieces given so far are void.
    add(piece) {
        if (piece === null) {
            this.parts = [];
            this.waiting = [];
            return;
        }
        this.waiting.push(piece);
        if (this.waiting.length < kPiecesABlob) return;
        this.parts.push(new Blob(this.waiting));
        this.waiting = [];
    }

    whole() { return new Blob([...this.parts, new Blob(this.waiting)], { type: this.type }); }
}
