// Byte positions of the records that the gauge and its host share, as laid
// out with 4-byte addresses (the Windows module's layout; a WebAssembly
// module's addresses are 4 bytes too). Words are 32-bit little-endian; an
// address is a byte offset into the module's memory, and the address of a
// routine is its index in the module's function table. A test compares every
// number here with the records of src/abi as a WebAssembly build lays them out.

export const kAddressBytes = 4;

// Linkage: how the host finds the module's routines and its gauges.
export const Linkage = {
    moduleId: 0,
    init: 4,
    deinit: 8,
    gaugeTable: 24
};

// ImportTable: {identifier, address} pairs; the host writes its service table's address into the first.
export const ImportTable = {
    firstId: 0,
    firstAddress: 4
};
export const kServicesImportId = 15;

// GaugeDescriptor: the gauge's name, element list, its seven callbacks and a word constant at 40.
export const Descriptor = {
    layoutVersion: 0,
    name: 4,
    elementList: 8,
    query: 12,
    install: 16,
    initialize: 20,
    update: 24,
    generate: 28,
    draw: 32,
    kill: 36,
    reserved44: 44,
};

// The first 60 bytes of every element record.
export const Element = {
    elementType: 0,
    resourceId: 4,
    positionX: 8,
    positionY: 12,
    gauge: 32,
    previousElement: 36,
    nextElements: 40,
    failureRules: 44,
    imageFlags: 48,
};
export const kElementStaticImage = 0;
export const kElementText = 2;

// imageFlags bits.
export const kImageTransparent = 0x1;      // pure black is not drawn
export const kImageErase = 0x2;            // the box is erased before the text is drawn again
export const kImageOnScreen = 0x80000000;  // the host's mark; once clear, the element is drawn afresh

// A static image element: the host's record of the loaded bitmap goes at loadedImage.
export const ImageElement = {
    loadedImage: 60
};

// A text element.
export const TextElement = {
    sourceVariables: 60,
    updateCallback: 180,
    textBuffer: 184,
    boxWidth: 192,
    boxHeight: 196,
    foregroundColor: 208,
    backgroundColor: 212,
    fontFace: 248,
    fontWeight: 280,
    fontCharset: 284,
    textFormat: 288,
    characterCount: 292,
};
export const kSourceVariables = 3;
export const kFontFaceBytes = 32;
// textFormat bits (Win32 text drawing).
export const kTextCentre = 0x1;
export const kTextRight = 0x2;
export const kTextVerticalCentre = 0x4;
export const kTextBottom = 0x8;
export const kTextSingleLine = 0x20;

// HostVariable: a token and an 8-byte double at byte 12; 28 bytes.
export const HostVariable = {
    token: 0,
    value: 12,
    bytes: 28
};

// FailureRule: {failureKey, failureAction}; a zero key ends the list.
export const FailureRule = {
    failureKey: 0,
    failureAction: 4,
    bytes: 8
};
export const kFailureElectrical = 1;
export const kFailureActionHide = 3;

// ClickAreaRecord: 44 bytes.
export const ClickArea = {
    kind: 0,
    boxX: 4,
    boxY: 8,
    boxWidth: 12,
    boxHeight: 16,
    cursorCode: 20,
    eventMask: 28,
    clickHandler: 36,
    bytes: 44,
};
export const ClickKind = {
    ListEnd: 0,
    ParentOpen: 1,
    ChildArea: 2,
    ParentClose: 3
};
export const kLeftClick = 0x20000000;
export const kRightClick = 0x80000000;

// The host's panel service table: routine indices by byte position, 0xa4 bytes.
export const kServiceTableBytes = 0xa4;
// Each service, its byte position and its argument count (every argument and result one 32-bit word).
export const Services = [
    {name: "queryElements", at: 0x60, words: 1},
    {name: "installElements", at: 0x64, words: 2},
    {name: "initializeElements", at: 0x68, words: 1},
    {name: "updateElements", at: 0x6c, words: 1},
    {name: "generateElements", at: 0x70, words: 2},
    {name: "drawElements", at: 0x74, words: 1},
    {name: "killElements", at: 0x7c, words: 1},
    {name: "installClickArea", at: 0x80, words: 3},
    {name: "registerClickArea", at: 0x84, words: 2},
    {name: "unregisterClickArea", at: 0x88, words: 2},
    {name: "registerVariable", at: 0x98, words: 1},
    {name: "readVariable", at: 0xa0, words: 1},
];

// Tokens of the host variables the gauge reads; flow in gallons per hour,
// fuel in gallons, speed in knots.
export const Token = {
    engineCount: 267,
    engine1Flow: 137,
    engine2Flow: 172,
    engine3Flow: 207,
    engine4Flow: 242,
    primarySpeed: 61,
    alternateSpeed: 32,
    fuelQuantity1: 304,
    fuelQuantity2: 305,
    fuelQuantity3: 303,
};
