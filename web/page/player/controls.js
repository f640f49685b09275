// The flight data controls: one field per host variable the gauge reads and
// a switch for the electrical failure. A field takes a number in the same
// syntax as a profile; anything else is refused with a message, and the last
// good value stays.

import {parseDecimal} from "../../core/flight/c_number.js";
import {Token} from "../../core/host/records.js";

export const kControls = [
    {
        token: Token.engineCount,
        label: "Engine count",
        note: "the gauge counts the engines when the panel loads it: a change here loads it again"
    },
    {token: Token.engine1Flow, label: "Engine 1 flow", unit: "GPH"},
    {token: Token.engine2Flow, label: "Engine 2 flow", unit: "GPH"},
    {token: Token.engine3Flow, label: "Engine 3 flow", unit: "GPH"},
    {token: Token.engine4Flow, label: "Engine 4 flow", unit: "GPH"},
    {token: Token.primarySpeed, label: "Speed (red)", unit: "kt"},
    {token: Token.alternateSpeed, label: "Alternate speed (green)", unit: "kt"},
    {token: Token.fuelQuantity1, label: "Fuel tank 1", unit: "gal"},
    {token: Token.fuelQuantity2, label: "Fuel tank 2", unit: "gal"},
    {token: Token.fuelQuantity3, label: "Fuel tank 3", unit: "gal"},
];

// A value as a field shows it: up to four decimals, no trailing zeros; one
// too small for four decimals in full, so that no value shows as "0".
export function fieldText(value) {
    if (!Number.isFinite(value)) return String(value);
    const rounded = Number(value.toFixed(4));
    return rounded === 0 && value !== 0 ? String(value) : String(rounded);
}

// Characters of a refused field that a message quotes.
const kQuotedCharacters = 40;

export class Controls {
    constructor(form, message, live) {
        this.live = live;
        this.message = message;
        this.fields = new Map();
        form.replaceChildren();  // the fields the built page shows until the script starts, made anew here
        for (const control of kControls) {
            const id = `control-${control.token}`;
            const label = Object.assign(
                document.createElement("label"),
                { htmlFor: id, textContent: control.label + (control.unit ? ` (${control.unit})` : "") });
            if (control.note) label.title = control.note;
            const input = Object.assign(
                document.createElement("input"), { id, type: "text", inputMode: "decimal", spellcheck: false });
            input.dataset.token = String(control.token);
            input.addEventListener("change", () => this.commit(control, input));
            input.addEventListener("keydown", (event) => {
                if (event.key === "Enter") {
                    event.preventDefault();
                    this.commit(control, input);
                }
            });
            form.append(label, input);
            // good: the value the gauge is given, as text; shown: what the page last put in the field.
            this.fields.set(control.token, { control, input, good: "", shown: "" });
        }
        const failureId = "control-failure";
        this.failure = Object.assign(document.createElement("input"), { id: failureId, type: "checkbox" });
        this.failure.addEventListener("change", () => {
            this.live.setElectricalFailure(this.failure.checked);
            this.say(
                this.failure.checked ? "Electrical failure: the readout goes dark, the bezel stays." :
                                       "Electrical system back.",
                true);
        });
        form.append(
            Object.assign(document.createElement("label"), { htmlFor: failureId, textContent: "Electrical failure" }),
            this.failure);
        form.addEventListener("submit", (event) => event.preventDefault());
    }

    say(text, good = false) {
        this.message.textContent = text;
        this.message.classList.toggle("good", good);
    }

    commit(control, input) {
        const field = this.fields.get(control.token);
        const text = input.value.trim();
        if (text === field.shown) return;  // as the page put it there: nothing to set
        const number = parseDecimal(text);
        if (number === null || number.outOfRange) {
            input.setAttribute("aria-invalid", "true");
            const cut = text.length > kQuotedCharacters ? `${text.slice(0, kQuotedCharacters)}…` : text;
            const what = text.length === 0 ? "an empty field" : `"${cut}"`;
            const why = number === null ? "is not a number" : "is out of range";
            this.say(`${control.label}: ${what} ${why}; keeping ${field.good}.`);
            input.value = field.shown = field.good;
            return;
        }
        const value = number.value;
        input.removeAttribute("aria-invalid");
        this.live.setValue(control.token, value);
        field.good = fieldText(value);
        input.value = field.shown = field.good;
        const reinstalled = control.token === Token.engineCount ?
            " The gauge was loaded again to count the engines, as a panel does." :
            "";
        this.say(
            `${control.label} set to ${field.good}; flying on your values. Play resumes the flight.${reinstalled}`,
            true);
    }

    // Shows the values the gauge is given now, except in a field being edited.
    refresh() {
        for (const field of this.fields.values()) {
            field.good = fieldText(this.live.value(field.control.token));
            if (document.activeElement !== field.input) field.input.value = field.shown = field.good;
        }
        if (document.activeElement !== this.failure) this.failure.checked = this.live.electricalFailure();
    }
}
