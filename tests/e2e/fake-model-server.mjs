// An OpenAI-compatible model server for the end-to-end gateway: every chat completion answers with one fixed
// reply, streamed in a few pieces when asked to stream, and speech requests get a short silent WAV. A user
// message asking "请写长文" gets a long markdown reply instead, streamed slowly in many pieces, so a client can
// be watched while a reply grows; "请慢慢写长文" streams it over about twelve seconds, long enough for a
// client to lose its connection and come back in the middle. "请运行命令" makes the model call the gateway's
// exec tool with a fixed harmless command; once the tool's result is back, the model answers "命令结果：" and
// that result, so a client shows what the gateway said of the command: its output, or why it did not run
// ("Exec denied (…)"). Requests under /401/ are refused as with a wrong API key. It listens on 127.0.0.1 only,
// on the given port or a free one, and writes the port it got to --port-file once listening.
// Each request is appended to --log as one JSON line (path, model, stream flag; never headers).
//
// usage: node fake-model-server.mjs --reply TEXT [--port N] [--port-file FILE] [--log FILE]
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import { parseArgs } from "node:util";

const { values: opts } = parseArgs({
  options: {
    reply: { type: "string", default: "配置测试成功" },
    port: { type: "string", default: "0" },
    "port-file": { type: "string" },
    log: { type: "string" },
    model: { type: "string", default: "fake-model" },
  },
});

function record(entry) {
  if (opts.log) fs.appendFileSync(opts.log, JSON.stringify({ at: new Date().toISOString(), ...entry }) + "\n");
}

function sendJson(res, status, body) {
  const bytes = Buffer.from(JSON.stringify(body));
  res.writeHead(status, { "content-type": "application/json; charset=utf-8", "content-length": bytes.length });
  res.end(bytes);
}

// A quarter second of 16 kHz mono silence: enough for a client to decode and play.
function silentWav(samples = 4000, rate = 16000) {
  const dataBytes = samples * 2;
  const wav = Buffer.alloc(44 + dataBytes);
  wav.write("RIFF", 0);
  wav.writeUInt32LE(36 + dataBytes, 4);
  wav.write("WAVEfmt ", 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20); // PCM
  wav.writeUInt16LE(1, 22); // mono
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(rate * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write("data", 36);
  wav.writeUInt32LE(dataBytes, 40);
  return wav;
}

const LONG_REPLY_TRIGGER = "请写长文";
const SLOW_REPLY_TRIGGER = "请慢慢写长文";
const EXEC_TRIGGER = "请运行命令";
const EXEC_COMMAND = "echo kelvardesk-exec-ok";
const EXEC_REPLY_PREFIX = "命令结果：";
const LONG_REPLY = [
  "# 流式回复示例",
  "",
  "这是一段**较长的回复**，用来观察客户端如何一段一段地显示正在生成的文字。",
  "",
  "## 要点",
  "",
  "- 第一点：每个片段到达后，气泡随之变长；",
  "- 第二点：已经写完的段落不再重新排版；",
  "- 第三点：链接可以点开，例如 [OpenClaw 文档](https://docs.openclaw.ai)。",
  "",
  "```python",
  "def greet(name):",
  "    return f\"你好，{name}\"",
  "```",
  "",
  "最后一段：回复到这里就结束了，谢谢阅读。",
].join("\n");

const said = (m) => JSON.stringify(m.content ?? "");
const isInternal = (m) => said(m).includes("OPENCLAW_INTERNAL_CONTEXT");

// The user's newest words, and what came after them: the gateway may add context of its own as a later user
// message, and the tool calls of the turn follow them.
function newestTurn(request) {
  const messages = request.messages ?? [];
  for (let i = messages.length - 1; i >= 0; i--)
    if (messages[i].role === "user" && !isInternal(messages[i])) return messages.slice(i);
  return [];
}

// Whether the user's newest words hold the trigger.
function userAsks(request, trigger) {
  const [asked] = newestTurn(request);
  return asked !== undefined && said(asked).includes(trigger);
}

function textOf(message) {
  if (typeof message?.content === "string") return message.content;
  return (message?.content ?? []).map((part) => part.text ?? "").join("");
}

// The text of the newest tool result of the turn, if it has one.
function toolResult(request) {
  const results = newestTurn(request).filter((m) => m.role === "tool");
  return results.length ? textOf(results.at(-1)) : undefined;
}

// Whether the gateway offered its exec tool in this request.
function offersExec(request) {
  return (request.tools ?? []).some((tool) => tool.function?.name === "exec");
}

// Pieces cut on code points, so a client sees several deltas and no split character.
function replyPieces(text, count) {
  const chars = [...text];
  const size = Math.max(1, Math.ceil(chars.length / count));
  const pieces = [];
  for (let i = 0; i < chars.length; i += size) pieces.push(chars.slice(i, i + size).join(""));
  return pieces;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function completion(res, request) {
  const id = `chatcmpl-${crypto.randomUUID()}`;
  const created = Math.floor(Date.now() / 1000);
  const model = request.model ?? opts.model;
  const slow = userAsks(request, SLOW_REPLY_TRIGGER);
  const long = slow || userAsks(request, LONG_REPLY_TRIGGER);
  const result = toolResult(request);
  if (result === undefined && userAsks(request, EXEC_TRIGGER) && offersExec(request))
    return execCall(res, request, { id, created, model });
  const reply = result !== undefined ? EXEC_REPLY_PREFIX + result : long ? LONG_REPLY : opts.reply;
  const replyTokens = [...reply].length;
  const usage = { prompt_tokens: 10, completion_tokens: replyTokens, total_tokens: 10 + replyTokens };
  if (!request.stream) {
    const message = { role: "assistant", content: reply };
    sendJson(res, 200, {
      id, object: "chat.completion", created, model, usage,
      choices: [{ index: 0, message, finish_reason: "stop" }],
    });
    return;
  }
  res.writeHead(200, { "content-type": "text/event-stream; charset=utf-8", "cache-control": "no-cache" });
  const chunk = (choices, extra = {}) => {
    const event = { id, object: "chat.completion.chunk", created, model, choices, ...extra };
    res.write(`data: ${JSON.stringify(event)}\n\n`);
  };
  chunk([{ index: 0, delta: { role: "assistant", content: "" }, finish_reason: null }]);
  for (const piece of replyPieces(reply, long ? 80 : 3)) {
    chunk([{ index: 0, delta: { content: piece }, finish_reason: null }]);
    if (long) await sleep(slow ? 150 : 50);
  }
  chunk([{ index: 0, delta: {}, finish_reason: "stop" }]);
  if (request.stream_options?.include_usage) chunk([], { usage });
  res.end("data: [DONE]\n\n");
}

// The model's turn that calls the exec tool, streamed or whole as asked.
function execCall(res, request, { id, created, model }) {
  const call = { id: `call_${crypto.randomUUID()}`, type: "function",
                 function: { name: "exec", arguments: JSON.stringify({ command: EXEC_COMMAND }) } };
  const usage = { prompt_tokens: 10, completion_tokens: 10, total_tokens: 20 };
  if (!request.stream)
    return sendJson(res, 200, {
      id, object: "chat.completion", created, model, usage,
      choices: [{ index: 0, message: { role: "assistant", content: null, tool_calls: [call] },
                  finish_reason: "tool_calls" }],
    });
  res.writeHead(200, { "content-type": "text/event-stream; charset=utf-8", "cache-control": "no-cache" });
  const chunk = (choices, extra = {}) =>
    res.write(`data: ${JSON.stringify({ id, object: "chat.completion.chunk", created, model, choices, ...extra })}\n\n`);
  chunk([{ index: 0, delta: { role: "assistant", content: null, tool_calls: [{ index: 0, ...call }] },
           finish_reason: null }]);
  chunk([{ index: 0, delta: {}, finish_reason: "tool_calls" }]);
  if (request.stream_options?.include_usage) chunk([], { usage });
  res.end("data: [DONE]\n\n");
}

const server = http.createServer(async (req, res) => {
  const path = new URL(req.url ?? "/", "http://localhost").pathname.replace(/\/+$/, "");
  let raw = "";
  for await (const part of req) raw += part;
  let body = {};
  try {
    body = raw ? JSON.parse(raw) : {};
  } catch {
    record({ method: req.method, path, error: "body is not JSON" });
    return sendJson(res, 400, { error: { message: "body is not JSON", type: "invalid_request_error" } });
  }
  record({ method: req.method, path, model: body.model ?? null, stream: body.stream ?? null });

  // Under /401/ every request is refused as a wrong API key would be.
  if (path.startsWith("/401/"))
    return sendJson(res, 401, { error: { message: "Incorrect API key provided", type: "invalid_request_error",
                                         code: "invalid_api_key" } });

  if (req.method === "GET" && path.endsWith("/models"))
    return sendJson(res, 200, { object: "list", data: [{ id: opts.model, object: "model", owned_by: "fake" }] });
  if (req.method === "POST" && path.endsWith("/chat/completions")) return completion(res, body);
  if (req.method === "POST" && path.endsWith("/audio/speech")) {
    const wav = silentWav();
    res.writeHead(200, { "content-type": "audio/wav", "content-length": wav.length });
    return res.end(wav);
  }
  sendJson(res, 404, { error: { message: `no route for ${req.method} ${path}`, type: "not_found" } });
});

server.listen(Number(opts.port), "127.0.0.1", () => {
  if (opts["port-file"]) fs.writeFileSync(opts["port-file"], `${server.address().port}\n`);
});
