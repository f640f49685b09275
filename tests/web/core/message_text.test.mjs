// Text quoted in the page's messages: bytes escaped as the desk host escapes
// them (tools/common/message_text.cpp), characters beyond Latin-1 as \u{N}
// of their code point, the cut at 60 characters never inside an escape.
import assert from "node:assert/strict";
import {test} from "node:test";

import {excerpt, kQuotedFieldLimit, quoted} from "../../../web/core/flight/message_text.js";

test("each byte read as a character is escaped as the desk host escapes it", () => {
    const cases = [
        ["plain text", "plain text"], ["\x00\x1f", "\\x00\\x1F"], ["\x7f", "\\x7F"],
        ["\x80\xe9\xff", "\\x80\\xE9\\xFF"], ["say \"hi\" \\ there", "say \\x22hi\\x22 \\x5C there"], [" ~", " ~"]
    ];
    for (const [text, shown] of cases) assert.equal(excerpt(text), shown, JSON.stringify(text));
});

test("characters beyond Latin-1 are \\u{N} of their code point, never a longer \\x", () => {
    const cases = [
        ["\u0663", "\\u{663}"], ["\u{1F600}", "\\u{1F600}"], ["\ud83d", "\\u{D83D}"], ["a\u20acb", "a\\u{20AC}b"],
        ["\u0100", "\\u{100}"]
    ];
    for (const [text, shown] of cases) assert.equal(excerpt(text), shown, JSON.stringify(text));
});

test("the cut at 60 characters keeps each escape whole", () => {
    assert.equal(quoted("a".repeat(kQuotedFieldLimit)), `"${"a".repeat(kQuotedFieldLimit)}"`);
    assert.equal(quoted("a".repeat(kQuotedFieldLimit + 1)), `"${"a".repeat(kQuotedFieldLimit)}"...`);
    assert.equal(excerpt(`${"a".repeat(kQuotedFieldLimit - 3)}\x7f`), `${"a".repeat(kQuotedFieldLimit - 3)}...`);
    // \u{1F600} is nine characters.
    assert.equal(excerpt(`${"a".repeat(kQuotedFieldLimit - 8)}\u{1F600}`), `${"a".repeat(kQuotedFieldLimit - 8)}...`);
    assert.equal(
        excerpt(`${"a".repeat(kQuotedFieldLimit - 9)}\u{1F600}`), `${"a".repeat(kQuotedFieldLimit - 9)}\\u{1F600}`);
});
