// Checks gateway frames against the gateway's published protocol schema (protocol.schema.json of
// @openclaw/gateway-protocol): every frame against its envelope, a request's params against its method's params,
// a response's payload and an event's payload against their definitions where the schema names them.
//
// The schema lists each method (with its scope) but does not link it to its definitions; they follow one naming
// rule, as the package's own validators do (validateDevicePairSetupCodeParams): "device.pair.setupCode" has
// DevicePairSetupCodeParams and DevicePairSetupCodeResult, the event "chat" has ChatEvent. The answer to "connect" is HelloOk. A name the rule
// gives that the schema lacks means the schema leaves that shape open, and only the envelope is checked. The
// capabilities a "connect" names must be in the package's registry (GATEWAY_CLIENT_CAPS): the schema takes any
// text, and the gateway ignores one it does not know without a word.
import { GATEWAY_CLIENT_CAPS } from "@openclaw/gateway-protocol/client-info";
import Ajv from "ajv";
import addFormats from "ajv-formats";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";

export const defaultSchemaPath = new URL(
    "node_modules/@openclaw/gateway-protocol/protocol.schema.json", import.meta.url);

export function loadSchema(path = defaultSchemaPath) {
    return JSON.parse(readFileSync(path, "utf8"));
}

const knownCaps = new Set(Object.values(GATEWAY_CLIENT_CAPS));

const envelopes = { req: "RequestFrame", res: "ResponseFrame", event: "EventFrame" };

// "device.pair.setupCode" -> "DevicePairSetupCode"
export function definitionStem(name) {
    return name.split(/[.\-_]/).filter(Boolean).map((part) => part[0].toUpperCase() + part.slice(1)).join("");
}

export class FrameChecker {
    constructor(schema) {
        this.schema = schema;
        // strict: false lets the schema's own annotations ("x-openclaw-since", "discriminator") through.
        this.ajv = new Ajv({ strict: false, allErrors: true });
        addFormats(this.ajv);
        this.ajv.addSchema(schema, "protocol");
        this.validators = new Map();
    }

    _definition(name) {
        if (!(name in this.schema.definitions))
            return undefined;
        if (!this.validators.has(name))
            this.validators.set(name, this.ajv.getSchema(`protocol#/definitions/${name}`));
        return this.validators.get(name);
    }

    isKnownMethod(method) {
        return Object.hasOwn(this.schema.methods, method);
    }

    paramsDefinition(method) {
        return `${definitionStem(method)}Params`;
    }

    resultDefinition(method) {
        return method === "connect" ? "HelloOk" : `${definitionStem(method)}Result`;
    }

    eventDefinition(event) {
        return `${definitionStem(event)}Event`;
    }

    // Checks one frame. method: for a response, the method of the request it answers.
    // Returns { problems: [{ path, message }], shapes: [definition names the frame was checked against] }.
    check(frame, method) {
        const problems = [];
        const shapes = [];
        const against = (name, value, at) => {
            const validate = this._definition(name);
            if (!validate)
                return;
            shapes.push(name);
            if (!validate(value))
                for (const e of validate.errors)
                    problems.push({ path: at + e.instancePath, message: describe(e) });
        };
        if (frame === null || typeof frame !== "object" || Array.isArray(frame))
            return { problems: [{ path: "", message: "not a JSON object" }], shapes };
        const envelope = envelopes[frame.type];
        if (!envelope)
            return { problems: [{ path: "/type", message: `no frame type "${frame.type}"` }], shapes };
        against(envelope, frame, "");
        if (frame.type === "req" && typeof frame.method === "string") {
            if (!this.isKnownMethod(frame.method))
                problems.push({ path: "/method", message: `the schema lists no method "${frame.method}"` });
            // Absent params are read as none given.
            against(this.paramsDefinition(frame.method), frame.params ?? {}, "/params");
            if (frame.method === "connect" && Array.isArray(frame.params?.caps))
                frame.params.caps.forEach((cap, i) => {
                    if (!knownCaps.has(cap))
                        problems.push({ path: `/params/caps/${i}`, message: `no capability "${cap}" in the registry` });
                });
        } else if (frame.type === "res") {
            if (!method)
                problems.push({ path: "", message: "a response to no recorded request" });
            else if (frame.ok === true)
                against(this.resultDefinition(method), frame.payload ?? {}, "/payload");
        } else if (frame.type === "event" && typeof frame.event === "string") {
            against(this.eventDefinition(frame.event), frame.payload ?? {}, "/payload");
        }
        return { problems, shapes };
    }
}

export function recordFiles(paths) {
    return paths.flatMap((path) => {
        if (!statSync(path, { throwIfNoEntry: false }))
            return [];
        if (!statSync(path).isDirectory())
            return [path];
        return readdirSync(path).filter((name) => name.endsWith(".jsonl")).sort().map((name) => join(path, name));
    });
}

function frameName(frame, method) {
    if (frame?.type === "req")
        return `request ${frame.method}`;
    if (frame?.type === "res")
        return `response to ${method ?? "?"}`;
    if (frame?.type === "event")
        return `event ${frame.event}`;
    return "frame";
}

// side: "app" or "fake" to check only that side's records.
export function checkFiles(files, checker, side) {
    const counts = { app: 0, fake: 0, onPurpose: 0 };
    const methods = new Map(); // method -> Set of definitions checked
    const events = new Map();
    const disagreements = new Map(); // "who what: path message" -> [place]
    const disagree = (key, place) => {
        if (!disagreements.has(key))
            disagreements.set(key, []);
        disagreements.get(key).push(place);
    };
    for (const file of files) {
        const lines = readFileSync(file, "utf8").split("\n");
        lines.forEach((line, index) => {
            if (!line.trim())
                return;
            const place = `${file}:${index + 1}`;
            let record;
            try {
                record = JSON.parse(line);
            } catch {
                disagree("recording: a line that is not JSON", place);
                return;
            }
            if (side && (record.from === "app" ? "app" : "fake") !== side)
                return;
            if (record.invalidOnPurpose) {
                ++counts.onPurpose;
                return;
            }
            const from = record.from === "app" ? "app" : "fake";
            ++counts[from];
            const { frame, method } = record;
            const { problems, shapes } = checker.check(frame, method);
            const name = frame?.type === "event" ? frame.event : frame?.type === "req" ? frame.method : method;
            if (name) {
                const seen = frame?.type === "event" ? events : methods;
                if (!seen.has(name))
                    seen.set(name, new Set());
                for (const shape of shapes)
                    seen.get(name).add(shape);
            }
            const where = record.test ? `${place} (${record.test})` : place;
            for (const p of problems)
                disagree(`${from} ${frameName(frame, method)}: ${p.path || "/"} ${p.message}`, where);
        });
    }
    return { counts, methods, events, disagreements };
}

function describe(error) {
    const extra = error.params?.additionalProperty ?? error.params?.allowedValue ?? error.params?.allowedValues;
    return extra === undefined ? error.message : `${error.message}: ${JSON.stringify(extra)}`;
}
