// Offers bytes or text as a file the browser saves: nothing leaves the page.
export function download(data, fileName, type = "application/octet-stream") {
    const url = URL.createObjectURL(new Blob([data], { type }));
    const link = Object.assign(document.createElement("a"), { href: url, download: fileName });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}
