// The worker of "Add it to your panel": web/page/installer/panel_work.js off the page's
// thread, so that a panel of 20,000 windows or a 4096 x 4096 bitmap never
// holds the page. build-site.mjs bundles it on its own.

import {errorRecord, panelWork} from "./panel_work.js";

self.onmessage = ({ data: { id, op, args } }) => {
    try {
        const result = panelWork[op](...args);
        const moved = result.pixels ? [result.pixels.buffer] : [];
        self.postMessage({ id, result }, moved);
    } catch (error) {
        self.postMessage({ id, error: errorRecord(error) });
    }
};
