// The checker against the pinned schema: what it must refuse, what it must let through, and how it reports.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { FrameChecker, checkFiles, definitionStem, loadSchema } from "./FrameChecker.mjs";

const checker = new FrameChecker(loadSchema());

const hello = {
    type: "hello-ok",
    protocol: 4,
    server: { version: "2026.9.6", connId: "c1" },
    features: { methods: ["chat.send"], events: ["chat"] },
    snapshot: { presence: [], health: {}, stateVersion: { presence: 0, health: 0 }, uptimeMs: 5 },
    auth: { role: "operator", scopes: ["operator.read"] },
    policy: { maxPayload: 26214400, maxBufferedBytes: 52428800, tickIntervalMs: 30000 },
};
const req = (method, params) => ({ type: "req", id: "r1", method, params });
const res = (payload) => ({ type: "res", id: "r1", ok: true, payload });
const event = (name, payload) => ({ type: "event", event: name, payload });
const withoutKey = (object, key) => Object.fromEntries(Object.entries(object).filter(([k]) => k !== key));

test("names the definitions of a method or event by the schema's rule", () => {
    assert.equal(definitionStem("device.pair.setupCode"), "DevicePairSetupCode");
    assert.equal(checker.paramsDefinition("chat.send"), "ChatSendParams");
    assert.equal(checker.resultDefinition("connect"), "HelloOk");
    assert.equal(checker.resultDefinition("talk.speak"), "TalkSpeakResult");
    assert.equal(checker.eventDefinition("chat"), "ChatEvent");
});

test("frames the schema accepts", async (t) => {
    const cases = [
        ["a request with its params", req("chat.history", { sessionKey: "agent:main:main", limit: 50 })],
        ["a request without params to a method that needs none", { type: "req", id: "r1", method: "sessions.list" }],
        ["the hello", res(hello), "connect"],
        ["a failed response", { type: "res", id: "r1", ok: false, error: { code: "INVALID", message: "no" } },
         "chat.send"],
        ["a streamed reply", event("chat", { runId: "r", sessionKey: "k", seq: 1, state: "delta", deltaText: "x" })],
        ["an event the schema leaves open", event("sessions.changed", { anything: true })],
        ["a response whose result the schema leaves open", res({ anything: true }), "chat.history"],
    ];
    for (const [name, frame, method] of cases)
        await t.test(name, () => assert.deepEqual(checker.check(frame, method).problems, []));
});

test("frames the schema refuses, with the path of what is wrong", async (t) => {
    const cases = [
        ["a wrongly typed param", req("chat.history", { sessionKey: "k", limit: "50" }), undefined, "/params/limit"],
        ["a param the method does not take", req("chat.history", { sessionKey: "k", page: 2 }), undefined,
         "/params"],
        ["a missing required param", req("chat.send", { sessionKey: "k", message: "hi" }), undefined, "/params"],
        ["a method the schema does not list", req("chat.sendAll", {}), undefined, "/method"],
        ["a field outside the envelope", { ...req("sessions.list", {}), extra: 1 }, undefined, "/"],
        ["a hello without its policy", res(withoutKey(hello, "policy")), "connect", "/payload"],
        ["a hello with a wrongly typed tick interval",
         res({ ...hello, policy: { ...hello.policy, tickIntervalMs: "30000" } }), "connect",
         "/payload/policy/tickIntervalMs"],
        ["a response to no recorded request", res({}), undefined, "/"],
        ["an error without its message", { type: "res", id: "r1", ok: false, error: { code: "X" } }, "chat.send",
         "/error"],
        ["a tick with a text time", event("tick", { ts: "1" }), undefined, "/payload/ts"],
        ["a capability the registry does not list",
         req("connect", { minProtocol: 4, maxProtocol: 4, caps: ["tool-events", "chat-only-assistant-text"] }),
         undefined, "/params/caps/1"],
        ["no frame type", { id: "r1" }, undefined, "/type"],
        ["not an object", [1, 2], undefined, "/"],
    ];
    for (const [name, frame, method, path] of cases)
        await t.test(name, () => {
            const { problems } = checker.check(frame, method);
            assert.ok(problems.some((p) => (p.path || "/") === path), JSON.stringify(problems));
        });
});

function recording(lines) {
    const folder = mkdtempSync(join(tmpdir(), "frames-"));
    writeFileSync(join(folder, "1.jsonl"), lines.map((l) => (typeof l === "string" ? l : JSON.stringify(l)))
        .join("\n") + "\n");
    return folder;
}

function runCli(...args) {
    const run = spawnSync(process.execPath, [new URL("check-frames.mjs", import.meta.url).pathname, ...args],
                          { encoding: "utf8" });
    return { status: run.status, out: run.stdout };
}

test("counts what it checked and places each disagreement in its file", () => {
    const folder = recording([
        { from: "app", frame: req("chat.history", { sessionKey: "k" }), test: "Suite.good" },
        { from: "app", frame: req("chat.history", { sessionKey: "k", limit: 0 }), test: "Suite.bad" },
        { from: "fake", frame: res(hello), method: "connect" },
        { from: "fake", invalidOnPurpose: true, text: "not json" },
        "{broken",
    ]);
    const { counts, methods, disagreements } = checkFiles([join(folder, "1.jsonl")], checker);
    assert.deepEqual(counts, { app: 2, fake: 1, onPurpose: 1 });
    assert.deepEqual([...methods.keys()].sort(), ["chat.history", "connect"]);
    assert.deepEqual([...disagreements.values()].flat(),
                     [`${folder}/1.jsonl:2 (Suite.bad)`, `${folder}/1.jsonl:5`]);

    const fakeOnly = checkFiles([join(folder, "1.jsonl")], checker, "fake");
    assert.deepEqual(fakeOnly.counts, { app: 0, fake: 1, onPurpose: 1 });
    assert.deepEqual([...fakeOnly.disagreements.values()].flat(), [`${folder}/1.jsonl:5`]);
});

test("the command fails on a disagreement and on an empty recording unless told to accept it", async (t) => {
    await t.test("agreeing frames pass", () => {
        const { status, out } = runCli(recording([{ from: "app", frame: req("sessions.list", {}) }]));
        assert.equal(status, 0, out);
        assert.match(out, /frames checked: 1 \(app 1, fake 0\)/);
        assert.match(out, /methods covered: 1 /);
        assert.match(out, /disagreements: 0 distinct/);
    });
    await t.test("a disagreement fails with its place", () => {
        const folder = recording([{ from: "fake", frame: event("tick", {}) }]);
        const { status, out } = runCli(folder);
        assert.equal(status, 1);
        assert.match(out, /fake event tick: \/payload must have required property 'ts'\n {4}at .*1\.jsonl:1/);
    });
    await t.test("nothing recorded fails", () => assert.equal(runCli(recording([])).status, 1));
    await t.test("nothing recorded may pass when allowed", () =>
        assert.equal(runCli("--allow-empty", recording([])).status, 0));
});
