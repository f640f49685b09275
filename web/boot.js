// Starts the page. Served over HTTP, its modules load as they are. Opened
// from the file system, where browsers load no module file, modules.js (a
// classic script) holds the same modules' texts, and each is loaded from
// memory with its imports pointed at the others.
(function boot() {
    "use strict";
    if (location.protocol !== "file:") {
        const script = document.createElement("script");
        script.type = "module";
        script.src = "page/main.js";
        document.head.append(script);
        return;
    }
    const loader = document.createElement("script");
    loader.src = "modules.js";
    loader.onload = function() {
        const texts = globalThis.oxrModuleTexts;
        const urls = new Map();
        const resolve = function(from, specifier) {
            const parts = from.split("/").slice(0, -1);
            for (const part of specifier.split("/")) {
                if (part === "..")
                    parts.pop();
                else if (part !== ".")
                    parts.push(part);
            }
            return parts.join("/");
        };
        const urlOf = function(name) {
            if (!urls.has(name)) {
                if (texts[name] === undefined) throw new Error("no module " + name);
                const text = texts[name].replace(
                    /(\bfrom\s*|\bimport\s*)"(\.{1,2}\/[^"]+)"/g,
                    function(
                        whole, keyword, specifier) { return keyword + "\"" + urlOf(resolve(name, specifier)) + "\""; });
                urls.set(name, URL.createObjectURL(new Blob([text], { type: "text/javascript" })));
            }
            return urls.get(name);
        };
import(urlOf("page/main.js")).catch(function(error) {console.error(error);});
    };
    document.head.append(loader);
})();
