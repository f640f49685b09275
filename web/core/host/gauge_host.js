// The page's gauge host: a substitute for the simulator's panel that runs one
// loaded gauge, as the desk host does. It offers the twelve panel services
// with their real effects: variables registered and delivered by token, the
// element tree installed with its bitmap loaded and a text buffer supplied,
// the text's source variables refreshed before its update callback, the
// elements drawn into a Surface, and clicks delivered through the registered
// click-area list. No browser is needed: text is drawn by the rasteriser the
// host is given.

import {
    ClickArea,
    ClickKind,
    Descriptor,
    Element,
    FailureRule,
    HostVariable,
    ImageElement,
    ImportTable,
    kElementStaticImage,
    kElementText,
    kFailureActionHide,
    kFontFaceBytes,
    kImageErase,
    kImageOnScreen,
    kImageTransparent,
    kServiceTableBytes,
    kSourceVariables,
    Linkage,
    Services,
    TextElement,
} from "./records.js";
import {boxContains, rgbaOfWin32Colour, Surface} from "./surface.js";
import {metricsOnlyRasteriser, pixelSizeFilling, placeText} from "./text_layout.js";
import {serviceModuleBytes} from "./wasm_bytes.js";

const kDeepestTree = 16;        // a deeper tree is taken to be a loop
const kLongestClickList = 256;  // records read before giving up on a missing end
const kTextBufferBytes = 256;   // far more than any readout the gauge writes
const kBitmapRecordBytes = 16;  // resourceId, width, height, a reserved word

export class HostError extends Error {}

// The host's page of the module's memory, handed out from the start.
class HostMemory {
    constructor(gauge) {
        this.gauge = gauge;
        this.next = gauge.hostBase;
    }
    take(bytes) {
        const at = this.next;
        this.next += (bytes + 7) & ~7;
        if (this.next > this.gauge.hostBase + this.gauge.hostBytes) throw new HostError("the host's memory is full");
        this.gauge.bytes.fill(0, at, at + bytes);
        return at;
    }
}

const kNoWords = Object.freeze({ low: 0, high: 0 });  // a token never set

// A double's bits from a JavaScript number, for values typed into the page.
const scratch = new DataView(new ArrayBuffer(8));
export function wordsOfNumber(value) {
    scratch.setFloat64(0, value, true);
    return { low: scratch.getUint32(0, true), high: scratch.getUint32(4, true) };
}
export function numberOfWords(words) {
    scratch.setUint32(0, words.low, true);
    scratch.setUint32(4, words.high, true);
    return scratch.getFloat64(0, true);
}

// What a gauge does that a panel would not expect, each in the words the host
// kit reports it with (a test holds these lines to the kit's own table); every
// check reports through misbehaved().
export const Misbehaviour = Object.freeze({
    foreignDescriptor: () => "installClickArea: not the loaded gauge's descriptor",
    notImagePlus4: () => "installClickArea: third argument is not the image record + 4",
    uninstalledClickList: () => "registerClickArea: list was not installed",
    unregisteredRead: (token) => `readVariable: token ${token} read before registerVariable`,
});

export class GaugeHost {
    // gauge: a ModuleFile. Writes the service table into its ImportTable.
    // pictures: false for a host whose picture nobody sees: it keeps every
    // state and flag a drawing host keeps, and puts no pixel down.
    constructor(gauge, { rasteriser = metricsOnlyRasteriser, pictures = true } = {}) {
        this.gauge = gauge;
        this.rasteriser = rasteriser;
        this.pictures = pictures;
        this.memory = new HostMemory(gauge);
        this.bitmaps = new Map();     // resourceId -> {width, height, pixels}
        this.values = new Map();      // token -> {low, high}
        this.registered = new Set();  // addresses of registered variable records
        this.activeFailures = new Set();
        this.states = new Map();         // element address -> its state
        this.fonts = new Map();          // text element address -> its font
        this.textBuffers = new Map();    // text element address -> its buffer's address
        this.bitmapRecords = new Map();  // image element address -> its bitmap record's address
        this.root = 0;
        this.text = 0;
        this.clickList = 0;
        this.clicksRegistered = false;
        this.surface = new Surface(0, 0);
        this.totalFlowWords = { low: 0, high: 0 };
        this.textDraws = 0;
        this.textFontDescription = "";
        this.complaints = [];
        this.pending = null;
        this.flowSlot = this.memory.take(8);
        this.clickPoint = this.memory.take(8);

        const table = this.memory.take(kServiceTableBytes);
        const wrappers = new WebAssembly.Instance(new WebAssembly.Module(serviceModuleBytes(Services)), {
            host: Object.fromEntries(Services.map((s) => [s.name, this.guarded(s.name)])),
        });
        const first = gauge.addRoutines(Services.map((s) => wrappers.exports[s.name]));
        Services.forEach((s, i) => gauge.setU32(table + s.at, first + i));
        gauge.setU32(gauge.importTable + ImportTable.firstAddress, table);
        this.serviceTable = table;
        this.descriptor = gauge.u32(gauge.linkage + Linkage.gaugeTable);
    }

    // A service as the gauge calls it: no exception may pass back into the
    // gauge; a failure is kept and raised once the gauge's routine has returned.
    guarded(name) {
        const service = this[name];
        // No service takes more than three words; one taking fewer ignores the rest.
        return (a, b, c) => {
            try {
                return service.call(this, a >>> 0, b >>> 0, c >>> 0) | 0;
            } catch (error) {
                if (this.pending === null) this.pending = error;
                return 0;
            }
        };
    }

    raisePending() {
        const error = this.pending;
        this.pending = null;
        if (error !== null) throw error;
    }

    // The one place the host hears of the gauge's misbehaviour: a
    // Misbehaviour and the token it concerns, kept in complaints.
    misbehaved(describe, token) { this.complaints.push(describe(token)); }

    // The bitmap installElements loads for an element naming `resourceId`.
    addBitmapResource(resourceId, bitmap) { this.bitmaps.set(resourceId, bitmap); }
    // The value readVariable and the source refresh deliver for a token; 0 until set.
    setVariable(token, value) { this.setVariableWords(token, wordsOfNumber(value)); }
    // The words are copied, into the token's own record once it has one: a flight sets every token each update.
    setVariableWords(token, words) {
        const held = this.values.get(token);
        if (held === undefined) {
            this.values.set(token, { low: words.low >>> 0, high: words.high >>> 0 });
        } else {
            held.low = words.low >>> 0;
            held.high = words.high >>> 0;
        }
    }
    variable(token) { return numberOfWords(this.valueWords(token)); }
    // The token's words, to be read at once: they change with the next setVariable.
    valueWords(token) { return this.values.get(token) ?? kNoWords; }
    setFailure(key, active) {
        if (active)
            this.activeFailures.add(key);
        else
            this.activeFailures.delete(key);
    }

    descriptorRoutine(field) { return this.gauge.u32(this.descriptor + field); }

    // Module init, query, install, initialize.
    start(installWord) {
        const g = this.gauge;
        g.call(g.u32(g.linkage + Linkage.init));
        g.call(this.descriptorRoutine(Descriptor.query));
        g.call(this.descriptorRoutine(Descriptor.install), installWord);
        this.raisePending();
        if (this.root === 0) throw new HostError("the gauge installed no image element");
        g.call(this.descriptorRoutine(Descriptor.initialize));
        this.raisePending();
    }

    // One panel update: update, generate, draw.
    panelUpdate() {
        const g = this.gauge;
        g.call(this.descriptorRoutine(Descriptor.update));
        g.call(this.descriptorRoutine(Descriptor.generate), 0);
        g.call(this.descriptorRoutine(Descriptor.draw));
        this.raisePending();
    }

    // Kill, module deinit.
    stop() {
        const g = this.gauge;
        g.call(this.descriptorRoutine(Descriptor.kill));
        g.call(g.u32(g.linkage + Linkage.deinit));
        this.raisePending();
    }

    // A click at (x, y) in gauge pixels with the host's event word. The first
    // child area whose box holds the point, inside its parent, takes it; its
    // handler is called when the event is in its mask. Returns whether a
    // handler was called.
    click(eventWord, x, y) {
        if (!this.clicksRegistered || this.clickList === 0) return false;
        const g = this.gauge;
        let inParent = false;
        let parent = { x: 0, y: 0, width: 0, height: 0 };
        for (let i = 0; i < kLongestClickList; ++i) {
            const r = this.clickList + i * ClickArea.bytes;
            const kind = g.i32(r + ClickArea.kind);
            const box = {
                x: g.i32(r + ClickArea.boxX),
                y: g.i32(r + ClickArea.boxY),
                width: g.i32(r + ClickArea.boxWidth),
                height: g.i32(r + ClickArea.boxHeight),
            };
            if (kind === ClickKind.ListEnd) break;
            if (kind === ClickKind.ParentOpen) {
                inParent = true;
                // A parent stored with a zero box spans the whole gauge.
                parent = box.width > 0 && box.height > 0 ?
                    box :
                    { x: 0, y: 0, width: this.surface.width, height: this.surface.height };
            } else if (kind === ClickKind.ParentClose) {
                inParent = false;
            } else if (
                kind === ClickKind.ChildArea && inParent && boxContains(parent, x, y) && boxContains(box, x, y)) {
                const handler = g.u32(r + ClickArea.clickHandler);
                if (((eventWord & g.u32(r + ClickArea.eventMask)) >>> 0) === 0 || handler === 0) return false;
                g.setU32(this.clickPoint, x);
                g.setU32(this.clickPoint + 4, y);
                g.call(handler, this.clickPoint, eventWord);
                return true;
            }
        }
        return false;
    }

    // The readout as the gauge last wrote it.
    readout() {
        const state = this.text !== 0 ? this.states.get(this.text) : undefined;
        const buffer = state !== undefined ? this.textBuffers.get(this.text) : undefined;
        if (buffer === undefined) return "";
        // Mostly the text last drawn: that string serves, and no new one is made.
        return this.gauge.textIs(buffer, kTextBufferBytes, state.drawnText) ? state.drawnText :
                                                                              this.gauge.text(buffer, kTextBufferBytes);
    }
    textColour() { return this.text !== 0 ? this.gauge.u32(this.text + TextElement.foregroundColor) : 0; }
    totalFlow() { return numberOfWords(this.totalFlowWords); }
    textShown() {
        const state = this.text !== 0 ? this.states.get(this.text) : undefined;
        return state !== undefined && state.shown;
    }
    imageFlags(element) { return this.gauge.u32(element + Element.imageFlags); }
    // The text element's box in gauge pixels.
    textBox(element = this.text) {
        const g = this.gauge;
        return {
            x: g.i32(element + Element.positionX),
            y: g.i32(element + Element.positionY),
            width: g.i32(element + TextElement.boxWidth),
            height: g.i32(element + TextElement.boxHeight),
        };
    }

    // The elements of a tree, each before the elements of its nextElements list.
    forEachElement(element, visit, depth = 0) {
        if (depth > kDeepestTree || element === 0) return;
        visit(element);
        const g = this.gauge;
        const next = g.u32(element + Element.nextElements);
        for (let at = next; next !== 0 && g.u32(at) !== 0; at += 4) this.forEachElement(g.u32(at), visit, depth + 1);
    }

    clearFlag(element, flag) { this.gauge.setU32(element + Element.imageFlags, this.imageFlags(element) & ~flag); }
    setFlag(element, flag) { this.gauge.setU32(element + Element.imageFlags, this.imageFlags(element) | flag); }

    // The host's own part of the gauge's state, between two calls into the
    // gauge: with the module's memory, all a later host needs to go on from
    // here as this one would. Pictures are not kept; repaint() draws them.
    saveState() {
        return {
            values: [...this.values].map(([token, w]) => [token, w.low, w.high]),
            registered: [...this.registered],
            failures: [...this.activeFailures],
            states: [...this.states].map(([e, s]) => [e, s.shown, s.drawnText, s.drawnColour]),
            textBuffers: [...this.textBuffers],
            bitmapRecords: [...this.bitmapRecords],
            root: this.root,
            text: this.text,
            clickList: this.clickList,
            clicksRegistered: this.clicksRegistered,
            width: this.surface.width,
            height: this.surface.height,
            totalFlowWords: {...this.totalFlowWords },
            textFontDescription: this.textFontDescription,
            memoryNext: this.memory.next,
        };
    }

    // Takes up a state saveState gave, of a host over the same module in the
    // same memory layout; the module's memory is restored by the caller.
    loadState(saved) {
        const g = this.gauge;
        this.values = new Map(saved.values.map(([token, low, high]) => [token, { low, high }]));
        this.registered = new Set(saved.registered);
        this.activeFailures = new Set(saved.failures);
        this.textBuffers = new Map(saved.textBuffers);
        this.bitmapRecords = new Map(saved.bitmapRecords);
        this.root = saved.root;
        this.text = saved.text;
        this.clickList = saved.clickList;
        this.clicksRegistered = saved.clicksRegistered;
        this.totalFlowWords = {...saved.totalFlowWords };
        this.textFontDescription = saved.textFontDescription;
        this.memory.next = saved.memoryNext;
        this.states = new Map(saved.states.map(([e, shown, drawnText, drawnColour]) => {
            const type = g.u32(e + Element.elementType);
            const bitmap =
                type === kElementStaticImage ? this.bitmaps.get(g.i32(e + Element.resourceId)) ?? null : null;
            const font = type === kElementText ? this.fontOf(e) : null;
            return [e, { bitmap, font, shown, drawnText, drawnColour }];
        }));
        if (this.surface.width !== saved.width || this.surface.height !== saved.height)
            this.surface = new Surface(saved.width, saved.height);
        this.pending = null;
    }

    // Draws the whole picture again as the elements stand: after loadState,
    // or for a new scale. The gauge's flags end as a draw leaves them.
    repaint() {
        if (this.root !== 0 && this.states.has(this.root)) this.drawElement(this.root, true, 0);
    }

    // --- the twelve services ---

    queryElements() { return 0; }

    installElements(root) {
        this.installTree(root);
        return 0;
    }

    initializeElements(root) {
        // Nothing of the gauge is on screen yet.
        this.forEachElement(root, (e) => this.clearFlag(e, kImageOnScreen));
        return 0;
    }

    updateElements(root) {
        this.forEachElement(root, (e) => {
            if (this.gauge.u32(e + Element.elementType) === kElementText && this.states.has(e))
                this.refreshText(e, this.states.get(e));
        });
        return 0;
    }

    generateElements() { return 0; }

    drawElements(root) {
        this.drawTree(root);
        return 0;
    }

    killElements(root) {
        const g = this.gauge;
        this.forEachElement(root, (e) => {
            const type = g.u32(e + Element.elementType);
            if (type === kElementStaticImage) g.setU32(e + ImageElement.loadedImage, 0);
            if (type === kElementText) g.setU32(e + TextElement.textBuffer, 0);
        });
        this.states.clear();
        return 0;
    }

    installClickArea(list, gauge, imagePlus4) {
        this.clickList = list;
        if (gauge !== this.descriptor) this.misbehaved(Misbehaviour.foreignDescriptor);
        const record = this.root !== 0 && this.states.has(this.root) ? this.bitmapRecords.get(this.root) : undefined;
        if (record === undefined || imagePlus4 !== record + 4) this.misbehaved(Misbehaviour.notImagePlus4);
        return 0;
    }

    registerClickArea(list) {
        if (list !== this.clickList) this.misbehaved(Misbehaviour.uninstalledClickList);
        this.clicksRegistered = list === this.clickList;
        return 0;
    }

    unregisterClickArea() {
        this.clicksRegistered = false;
        return 0;
    }

    registerVariable(variable) {
        this.registered.add(variable);
        return 0;
    }

    readVariable(variable) {
        const token = this.gauge.i32(variable + HostVariable.token);
        if (!this.registered.has(variable)) this.misbehaved(Misbehaviour.unregisteredRead, token);
        this.gauge.setDoubleWords(variable + HostVariable.value, this.valueWords(token));
        return 0;
    }

    // --- the host's own work ---

    installTree(rootElement) {
        const g = this.gauge;
        this.states.clear();
        this.root = g.u32(rootElement + Element.elementType) === kElementStaticImage ? rootElement : 0;
        this.text = 0;
        let width = 0;
        let height = 0;
        this.forEachElement(rootElement, (e) => {
            const state = { bitmap: null, font: null, shown: false, drawnText: "", drawnColour: 0 };
            this.states.set(e, state);
            const type = g.u32(e + Element.elementType);
            const x = g.i32(e + Element.positionX);
            const y = g.i32(e + Element.positionY);
            if (type === kElementStaticImage) {
                const resourceId = g.i32(e + Element.resourceId);
                const bitmap = this.bitmaps.get(resourceId);
                if (bitmap === undefined) throw new HostError(`no bitmap for resource ${resourceId}`);
                state.bitmap = bitmap;
                if (!this.bitmapRecords.has(e)) this.bitmapRecords.set(e, this.memory.take(kBitmapRecordBytes));
                const record = this.bitmapRecords.get(e);
                g.setU32(record, resourceId);
                g.setU32(record + 4, bitmap.width);
                g.setU32(record + 8, bitmap.height);
                g.setU32(record + 12, 0);
                g.setU32(e + ImageElement.loadedImage, record);
                width = Math.max(width, x + bitmap.width);
                height = Math.max(height, y + bitmap.height);
            } else if (type === kElementText) {
                if (this.text === 0) this.text = e;
                if (!this.textBuffers.has(e)) this.textBuffers.set(e, this.memory.take(kTextBufferBytes));
                const buffer = this.textBuffers.get(e);
                g.bytes.fill(0, buffer, buffer + kTextBufferBytes);
                g.setU32(e + TextElement.textBuffer, buffer);
                for (let i = 0; i < kSourceVariables; ++i)
                    this.registered.add(e + TextElement.sourceVariables + i * HostVariable.bytes);
                state.font = this.fontOf(e);
                const box = this.textBox(e);
                const size = pixelSizeFilling(state.font, g.i32(e + TextElement.characterCount), box.width, box.height);
                if (e === this.text) this.textFontDescription = `${state.font.family} ${size} px`;
                width = Math.max(width, x + box.width);
                height = Math.max(height, y + box.height);
            }
        });
        this.surface = new Surface(width, height);
    }

    // The font a text element asks for, opened once.
    fontOf(e) {
        if (!this.fonts.has(e)) {
            const g = this.gauge;
            const face = g.text(e + TextElement.fontFace, kFontFaceBytes);
            this.fonts.set(e, this.rasteriser.open({
                face,
                weight: g.i32(e + TextElement.fontWeight),
                charset: g.u32(e + TextElement.fontCharset),
            }));
        }
        return this.fonts.get(e);
    }

    refreshText(text, state) {
        const g = this.gauge;
        for (let i = 0; i < kSourceVariables; ++i) {
            const source = text + TextElement.sourceVariables + i * HostVariable.bytes;
            const token = g.i32(source + HostVariable.token);
            if (token !== 0) g.setDoubleWords(source + HostVariable.value, this.valueWords(token));
        }
        const buffer = this.textBuffers.get(text);
        g.setU32(text + TextElement.textBuffer, buffer);
        // The first source's value goes to the callback as its bits, and the result comes back as bits.
        const first = text + TextElement.sourceVariables + HostVariable.value;
        g.setU32(this.flowSlot, g.u32(first));
        g.setU32(this.flowSlot + 4, g.u32(first + 4));
        g.callDouble(g.u32(text + TextElement.updateCallback), this.flowSlot);
        this.totalFlowWords = g.doubleWords(this.flowSlot);
        // A changed picture is no longer the one on screen.
        if (!g.textIs(buffer, kTextBufferBytes, state.drawnText) ||
            g.u32(text + TextElement.foregroundColor) !== state.drawnColour)
            this.clearFlag(text, kImageOnScreen);
    }

    hiddenByFailure(element) {
        const g = this.gauge;
        const rules = g.u32(element + Element.failureRules);
        for (let rule = rules; rules !== 0 && g.i32(rule + FailureRule.failureKey) !== 0; rule += FailureRule.bytes) {
            if (g.i32(rule + FailureRule.failureAction) === kFailureActionHide &&
                this.activeFailures.has(g.i32(rule + FailureRule.failureKey)))
                return true;
        }
        return false;
    }

    drawTree(rootElement) {
        // Hiding an element uncovers what lies under it: the tree is drawn again.
        this.forEachElement(rootElement, (e) => {
            const state = this.states.get(e);
            if (state !== undefined && state.shown && this.hiddenByFailure(e))
                this.clearFlag(rootElement, kImageOnScreen);
        });
        this.drawElement(rootElement, false, 0);
    }

    drawElement(e, belowRedrawn, depth) {
        const state = this.states.get(e);
        if (state === undefined || depth > kDeepestTree) return;
        const g = this.gauge;
        let redrawn = false;
        if (this.hiddenByFailure(e)) {
            state.shown = false;
            redrawn = belowRedrawn;
        } else if (belowRedrawn || !state.shown || (this.imageFlags(e) & kImageOnScreen) === 0) {
            const type = g.u32(e + Element.elementType);
            const flags = this.imageFlags(e);
            if (type === kElementStaticImage && state.bitmap !== null) {
                if (this.pictures && e === this.root) this.surface.clear();
                if (this.pictures)
                    this.surface.blit(
                        state.bitmap, g.i32(e + Element.positionX), g.i32(e + Element.positionY),
                        (flags & kImageTransparent) !== 0);
            } else if (type === kElementText && state.font !== null) {
                state.drawnText = g.text(this.textBuffers.get(e), kTextBufferBytes);
                state.drawnColour = g.u32(e + TextElement.foregroundColor);
                if (this.pictures) this.paintText(e, state.drawnText, state.font);
                ++this.textDraws;
            }
            this.setFlag(e, kImageOnScreen);
            state.shown = true;
            redrawn = true;
        }
        const next = g.u32(e + Element.nextElements);
        for (let at = next; next !== 0 && g.u32(at) !== 0; at += 4) this.drawElement(g.u32(at), redrawn, depth + 1);
    }

    // The box erased with the background colour, then the line in the foreground colour, clipped to the box.
    paintText(text, line, font) {
        const g = this.gauge;
        const box = this.textBox(text);
        if ((this.imageFlags(text) & kImageErase) !== 0)
            this.surface.fillBox(box, rgbaOfWin32Colour(g.u32(text + TextElement.backgroundColor)));
        const origin = placeText(
            box, g.u32(text + TextElement.textFormat), font.textWidth(line), font.ascent(), font.lineHeight());
        font.draw(
            this.surface, line, origin.x, origin.baseline, rgbaOfWin32Colour(g.u32(text + TextElement.foregroundColor)),
            box);
    }
}
