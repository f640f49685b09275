// An element made with its properties and children, for the parts of the
// page that build their lists in code.
export function element(tag, properties = {}, ...children) {
    const made = Object.assign(document.createElement(tag), properties);
    made.append(...children);
    return made;
}
