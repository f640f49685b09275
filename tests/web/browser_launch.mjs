// How the page's browser test and benchmark start Debian's chromium: headless,
// and without its sandbox when run as root (CI runs as root).
export const chromiumPath = process.env.OXR_CHROMIUM ?? "/usr/bin/chromium";

export function launchOptions() {
    const args = ["--disable-gpu", "--disable-dev-shm-usage"];
    if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
    return { executablePath: chromiumPath, headless: true, args };
}
