// The long flight of the browser tests and the live flight's benchmark: six
// hours, a row every 30 s (388,801 updates), the profile's own clicks now and then.
export function sixHourProfile() { return cruiseProfile(21600); }

// The same flight, `seconds` long (a whole number of 30 s rows).
export function cruiseProfile(seconds) {
    let text = "time,engines,flow1,flow2,speed,speed2,fuel1,click\n";
    for (let t = 0; t <= seconds; t += 30) {
        const click = t % 1800 === 900 ? "left" : t % 1800 === 1200 ? "right" : "";
        text += `${t},2,${(9 + Math.sin(t / 500) * 3).toFixed(3)},${(8 + Math.cos(t / 700)).toFixed(3)},${
            (140 + Math.sin(t / 300) * 40).toFixed(2)},150,${(900 - t / 30).toFixed(2)},${click}\n`;
    }
    return text;
}
