// The web view in a real browser: Debian's chromium, driven through playwright-core, against
// a real server running the bot fixture mod and a real quellith-web. Every wait is bounded.
//
//   node view_test.mjs SERVER WEB CLIENT FIXTURE_MOD SCREENSHOT
//
// 1. Live: the page loads, the bots' discs move, the clock counts; an administrator moves
//    the game to round 1, the puck resting in a goal volume scores, and the scoreboard
//    changes; the screenshot is taken; the game is paused and the state kept.
// 2. The game server goes away: the page says "disconnected"; it comes back: the page
//    follows it again.
// 3. Replay of the recording made in 1: seeking to the end reaches the state kept in 1.
import { chromium } from "playwright-core";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, copyFileSync, writeFileSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { createSocket } from "node:dgram";
import { tmpdir } from "node:os";
import { join } from "node:path";
import assert from "node:assert/strict";

const [serverBin, webBin, clientBin, fixtureMod, screenshotPath] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), "quellith-web-test-"));
const children = [];
const started = Date.now();

function log(line) {
  console.log(`[${((Date.now() - started) / 1000).toFixed(1)}s] ${line}`);
}

async function freePort(udp) {
  return new Promise((resolve, reject) => {
    if (udp) {
      const socket = createSocket("udp4");
      socket.bind(0, "127.0.0.1", () => { const { port } = socket.address(); socket.close(() => resolve(port)); });
      socket.on("error", reject);
    } else {
      const server = createServer();
      server.listen(0, "127.0.0.1", () => { const { port } = server.address(); server.close(() => resolve(port)); });
      server.on("error", reject);
    }
  });
}

// A child process whose output is kept; `waitFor` resolves when a line appears.
function start(name, command, args) {
  const child = spawn(command, args, { cwd: work, stdio: ["ignore", "pipe", "pipe"] });
  child.output = "";
  child.name = name;
  const keep = (chunk) => { child.output += chunk.toString(); };
  child.stdout.on("data", keep);
  child.stderr.on("data", keep);
  child.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  children.push(child);
  return child;
}

async function until(what, check, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return child.exited;
  child.kill("SIGINT");
  const result = await Promise.race([child.exited, new Promise((r) => setTimeout(() => r(null), 15000))]);
  if (!result) { child.kill("SIGKILL"); throw new Error(`${child.name} did not stop on SIGINT`); }
  assert.equal(result.code, 0, `${child.name} exit status\n${child.output}`);
  return result;
}

const serverPort = await freePort(true);
mkdirSync(join(work, "data/mods/default"), { recursive: true });
// The fixture stands in for the default mod, so no configuration key is needed.
copyFileSync(fixtureMod, join(work, "data/mods/default/mod.as"));
writeFileSync(join(work, "config.ini"), `[server]\nport=${serverPort}\n`);

async function startServer() {
  const server = start("server", serverBin, []);
  await until("the server to start", () => server.output.includes("Starting Engine Loop..."), 60000);
  return server;
}

async function startWeb(args) {
  const web = start("web", webBin, ["--http-port", "0", ...args]);
  const line = await until("the viewer to serve", () => /serving (http:\/\/\S+)/.exec(web.output), 30000);
  web.url = line[1];
  return web;
}

function admin(...commands) {
  const args = ["--port", String(serverPort), "--name", "referee", "--wait", "20", "--say", "/admin 80417"];
  for (const c of commands) args.push("--say", c);
  return execFileSync(clientBin, args, { encoding: "utf8", timeout: 60000 });
}

async function launch() {
  const profile = mkdtempSync(join(work, "profile-"));
  return chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1280, height: 720 },
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
}

const text = (page, selector) => page.locator(selector).first().textContent({ timeout: 5000 }).catch(() => "");
const discs = (page) => page.evaluate(() => window.quellith.discs.map((d) => ({ ...d })));
const state = async (url) => (await fetch(url + "api/state")).json();

// The parts of a state that a replay must reproduce exactly. Poses keep changing while the
// game is paused (the skaters still glide), so for them only who is on the ice counts.
function essence(s) {
  const ids = (list) => list.map((e) => e.id).sort((a, b) => a - b);
  return {
    contents: s.contents,
    teams: s.live.teams,
    clients: s.live.clients,
    game: s.live.game,
    players: ids(s.live.players),
    objects: ids(s.live.active_objects),
    feed: s.feed.map((l) => [l.kind, l.sender, l.text]),
  };
}

let context;
try {
  // ---- 1. live -------------------------------------------------------------------------
  let server = await startServer();
  const recording = join(work, "match.rec");
  const web = await startWeb(["--port", String(serverPort), "--record", recording]);
  context = await launch();
  const page = await context.newPage();
  await page.goto(web.url);
  log("page loaded");

  await until("four skaters on the page", async () => (await discs(page)).length >= 4, 30000);
  const before = await discs(page);
  await until("the discs to move", async () => {
    const now = await discs(page);
    return now.some((d) => { const b = before.find((e) => e.id === d.id); return b && Math.hypot(d.x - b.x, d.y - b.y) > 3; });
  }, 20000);
  log("discs move");

  const clock0 = await until("the clock", async () => text(page, "#clock"), 10000);
  await until("the clock to count", async () => { const c = await text(page, "#clock"); return c && c !== clock0 && c; }, 10000);
  log(`clock counts from ${clock0}`);

  assert.equal(await text(page, "#score-0"), "0");
  assert.equal(await text(page, "#score-1"), "0");
  admin("/set period 1");
  // The puck rests in the home net: the away team scores.
  await until("the away score", async () => (await text(page, "#score-1")) === "1", 20000);
  assert.equal(await text(page, "#score-0"), "0");
  await until("the goal on the scoreboard", async () => (await text(page, "#state")).startsWith("Goal"), 5000);
  assert.match(await text(page, "#round"), /Round 1/);
  await until("the goal in the feed", async () => (await text(page, "#feed")).includes("Goal"), 5000);
  log("goal seen");
  await page.waitForTimeout(500);
  await page.screenshot({ path: screenshotPath });
  log(`screenshot ${screenshotPath}`);

  admin("/pause");
  // A complete pause zeroes the pause time at its next tick; after that nothing but the
  // poses changes until the viewer stops.
  await until("the pause", async () => (await text(page, "#state")) === "Paused", 10000);
  await until("the settled pause", async () => {
    const game = (await state(web.url)).live.game;
    return game.state === 5 && game.pause_time === 0;
  }, 5000);
  await page.waitForTimeout(300);
  const live = await state(web.url);
  assert.equal(live.live.link, "connected");
  assert.ok(live.live.clients.some((c) => c.name === "Web Viewer" && c.player_id === 0), "the viewer only watches");
  await stop(web);
  await until("the page to notice the viewer is gone", async () => (await text(page, "#banner")).includes("disconnected"), 10000);
  log("live part done");

  // ---- 2. the server goes away and comes back ------------------------------------------
  const watcher = await startWeb(["--port", String(serverPort)]);
  await page.goto(watcher.url);
  await until("the game again", async () => (await discs(page)).length >= 4, 20000);
  await stop(server);
  await until("the disconnected banner", async () => {
    const banner = page.locator("#banner.shown");
    return (await banner.count()) > 0 && (await text(page, "#banner")).includes("disconnected from the server");
  }, 20000);
  log("server gone: page says disconnected");
  server = await startServer();
  await until("the viewer to reconnect", async () => (await page.locator("#banner.shown").count()) === 0 && (await discs(page)).length >= 4, 30000);
  log("reconnected");
  await stop(watcher);
  await stop(server);

  // ---- 3. replay -------------------------------------------------------------------------
  const replay = await startWeb(["--replay", recording]);
  await page.goto(replay.url);
  await until("the replay controls", async () => (await page.locator("#replay.shown").count()) > 0, 10000);
  const duration = Number(await page.locator("#seek").getAttribute("max"));
  assert.ok(duration > 1000, `recording of ${duration} ms`);
  // The seek bar as a person drags it: to the end.
  await page.locator("#seek").evaluate((e, v) => { e.value = String(v); e.dispatchEvent(new Event("change")); }, duration);
  await until("the end of the recording", async () => {
    const s = await state(replay.url);
    return s.live.replay && s.live.replay.position_ms === duration;
  }, 10000);
  const replayed = await state(replay.url);
  assert.deepEqual(essence(replayed), essence(live));
  await until("the replayed score on the page", async () => (await text(page, "#score-1")) === "1", 5000);
  // Back to the start, where nothing has arrived yet, and play: the game builds up again
  // without the goal.
  await page.locator("#seek").evaluate((e) => { e.value = "0"; e.dispatchEvent(new Event("change")); });
  await until("the start of the recording", async () => (await state(replay.url)).live.replay.position_ms === 0, 10000);
  assert.equal(await page.locator("#playpause").textContent(), "Play");
  await page.locator("#playpause").click();
  await until("the score before the goal", async () => (await text(page, "#score-1")) === "0", 10000);
  log("replay reaches the live state; seeking back undoes the goal");
  await stop(replay);
  console.log("browser view test: 1 passed, 0 failed");
} catch (error) {
  console.error(error);
  for (const child of children) console.error(`---- ${child.name} output ----\n${child.output.slice(-4000)}`);
  process.exitCode = 1;
} finally {
  if (context) await context.close().catch(() => {});
  for (const child of children) if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
  rmSync(work, { recursive: true, force: true });
}
