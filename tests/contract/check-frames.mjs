#!/usr/bin/env node
// Checks recorded gateway frames against the gateway's published protocol schema.
//
//   check-frames.mjs [--allow-empty] [--from app|fake] [--schema protocol.schema.json] FILE_OR_FOLDER...
//
// Each file (every *.jsonl in a folder) holds one record a line:
//   {"from": "app" | "fake", "frame": {...}, "method": "...", "test": "Suite.Name"}
// "method" names, for a response, the request it answers. A record with "invalidOnPurpose": true holds a frame a
// test sends to see it refused (its "frame", or its raw "text"); it is counted and left unchecked.
// Prints the counts and every disagreement with the frame's place (file:line) and the path inside the frame;
// exits 1 on any disagreement, on a record it cannot read, or when nothing was recorded (unless --allow-empty).
// --from checks only the frames of one side.
import { realpathSync } from "node:fs";
import { basename } from "node:path";
import { fileURLToPath } from "node:url";
import { FrameChecker, checkFiles, defaultSchemaPath, loadSchema, recordFiles } from "./FrameChecker.mjs";

const shownPlacesPerDisagreement = 10;

function main(argv) {
    const args = [...argv];
    let allowEmpty = false;
    let schemaPath = defaultSchemaPath;
    let from;
    const paths = [];
    while (args.length) {
        const arg = args.shift();
        if (arg === "--allow-empty")
            allowEmpty = true;
        else if (arg === "--from")
            from = args.shift();
        else if (arg === "--schema")
            schemaPath = args.shift();
        else
            paths.push(arg);
    }
    if (!paths.length) {
        console.error("usage: check-frames.mjs [--allow-empty] [--from app|fake] [--schema FILE] FILE_OR_FOLDER...");
        return 2;
    }
    const checker = new FrameChecker(loadSchema(schemaPath));
    const files = recordFiles(paths);
    const { counts, methods, events, disagreements } = checkFiles(files, checker, from);
    const checked = counts.app + counts.fake;
    const disagreeingFrames = new Set([...disagreements.values()].flat()).size;
    const withShape = (map, suffix) => [...map.values()].filter((s) => [...s].some((d) => d.endsWith(suffix))).length;

    console.log(`schema: ${basename(String(schemaPath))} (${Object.keys(checker.schema.methods).length} methods)`);
    console.log(`files: ${files.length}`);
    console.log(`frames checked: ${checked} (app ${counts.app}, fake ${counts.fake}); ` +
                `invalid on purpose, left unchecked: ${counts.onPurpose}`);
    console.log(`methods covered: ${methods.size} (params checked for ${withShape(methods, "Params")}, ` +
                `results for ${withShape(methods, "Result") + withShape(methods, "HelloOk")}): ` +
                [...methods.keys()].sort().join(", "));
    console.log(`events covered: ${events.size} (payloads checked for ${withShape(events, "Event")}): ` +
                [...events.keys()].sort().join(", "));
    console.log(`disagreements: ${disagreements.size} distinct, in ${disagreeingFrames} frames`);
    for (const [what, places] of disagreements) {
        console.log(`\n${what}`);
        for (const place of places.slice(0, shownPlacesPerDisagreement))
            console.log(`    at ${place}`);
        if (places.length > shownPlacesPerDisagreement)
            console.log(`    … and ${places.length - shownPlacesPerDisagreement} more`);
    }
    if (disagreements.size)
        return 1;
    if (checked + counts.onPurpose === 0 && !allowEmpty) {
        console.log("nothing was recorded");
        return 1;
    }
    return 0;
}

if (fileURLToPath(import.meta.url) === realpathSync(process.argv[1]))
    process.exitCode = main(process.argv.slice(2));
