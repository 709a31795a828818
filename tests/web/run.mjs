// Headless browser test of the web build: Chromium with software WebGL 2 loads build-web/ from
// a local server on 127.0.0.1 in a phone's landscape viewport with touch, taps through the
// start menu into a battle, drives with emulated fingers, and checks that frames are drawn
// and change, that touches move the vehicle, that no error reached the console and that a
// coin change survives a reload.
//
//   node run.mjs --page DIR [--shots DIR] [--fps] [--native BIN] [--chromium PATH]
//
// --shots writes the screenshots it takes; --fps also measures the battle's frame rate at
// 1280x720, and with --native the desktop build's (BIN, in its offscreen window) beside it. UI elements are found by their scene paths through the page's test hook
// (Module.tbRequest), so the test follows the scenes as they grow: a start button when the
// start menu has one, the battle's touch controls when the battle has them.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const options = parseArgs(process.argv.slice(2));
const PHONE = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
// The taps from the start menu into a battle, by the UI elements' scene paths: the title
// screen's Play, then the garage's start button (the first tank is owned from the start).
const MENU_TO_BATTLE = ['Canvas/StartMenu/Play', 'Canvas/ChooseMenu/StartButton'];
// The battle's touch driving controls: the gas pedal and the steering wheel.
const GAS_PEDAL = 'BattleHud/TouchControls/Accelerator';
const STEERING_WHEEL = 'BattleHud/TouchControls/SteeringWheel';
// The battle's fire button, and the taps from a finished battle back to the menu: the
// interstitial ad's close button when it shows, then OK under the score (the last one).
const FIRE_BUTTON = 'BattleHud/FireRight';
const PAY_OUT_TAPS = ['HouseAd/Card/Close', 'BattleHud/OkButton'];

let passed = 0;
let failed = 0;
const consoleErrors = [];
const gameErrors = new Map();
const figures = {};

function parseArgs(argv) {
  const out = { page: null, shots: null, fps: false, native: null, chromium: '/usr/bin/chromium' };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--page') out.page = argv[++i];
    else if (a === '--shots') out.shots = argv[++i];
    else if (a === '--fps') out.fps = true;
    else if (a === '--native') out.native = argv[++i];
    else if (a === '--chromium') out.chromium = argv[++i];
    else throw new Error(`unknown argument ${a}`);
  }
  if (!out.page) throw new Error('--page DIR is required');
  return out;
}

function check(name, ok, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok   ${name}${detail ? ` (${detail})` : ''}`);
  } else {
    failed++;
    console.log(`FAIL ${name}${detail ? `: ${detail}` : ''}`);
  }
  return ok;
}

// A static server for the page folder, on a free port of 127.0.0.1.
function serve(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.png': 'image/png' };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname.slice(1));
    const file = path.resolve(dir, rel);
    if (!file.startsWith(path.resolve(dir) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'max-age=3600' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Decodes the PNGs Chromium writes (8-bit RGB or RGBA, not interlaced) into RGBA pixels.
function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, channels = 4;
  const idat = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unexpected PNG format');
      channels = data[9] === 6 ? 4 : data[9] === 2 ? 3 : 0;
      if (!channels) throw new Error('unexpected PNG colour type');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    raw.copy(line, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = prev[x];
      const c = x >= channels ? prev[x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = v & 255;
    }
    line.copy(prev);
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) pixels[(y * width + x) * 4 + k] = line[x * channels + k];
      pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
  }
  return { width, height, pixels };
}

// How varied a picture is: the share of sampled pixels that differ from the first one.
function variety(image) {
  const { pixels } = image;
  let differ = 0, samples = 0;
  for (let i = 0; i < pixels.length; i += 4 * 97) {
    samples++;
    if (Math.abs(pixels[i] - pixels[0]) + Math.abs(pixels[i + 1] - pixels[1]) + Math.abs(pixels[i + 2] - pixels[2]) > 24) differ++;
  }
  return differ / samples;
}

// How many pixels differ between two pictures of the same size.
function changedPixels(a, b) {
  let differ = 0;
  for (let i = 0; i < a.pixels.length; i += 4) {
    if (Math.abs(a.pixels[i] - b.pixels[i]) + Math.abs(a.pixels[i + 1] - b.pixels[i + 1]) + Math.abs(a.pixels[i + 2] - b.pixels[i + 2]) > 24) differ++;
  }
  return differ;
}

async function shot(page, name) {
  const png = await page.screenshot({ type: 'png' });
  if (options.shots) {
    fs.mkdirSync(options.shots, { recursive: true });
    fs.writeFileSync(path.join(options.shots, `${name}.png`), png);
  }
  return decodePng(png);
}

async function request(page, body) {
  return page.evaluate((b) => Module.tbRequest(b), body);
}

// Waits for the game to have drawn `frames` more frames (in `scene`, when given).
async function waitFrames(page, frames, scene = null, timeout = 90000) {
  const start = await page.evaluate(() => (typeof Module !== 'undefined' && Module.tbFrames) || 0);
  await page.waitForFunction((s, n, sc) => typeof Module !== 'undefined' && Module.tbFrames >= s + n &&
    (sc === null || Module.tbScene === sc), { timeout, polling: 100 }, start, frames, scene);
}

async function probe(page, component, fields, pathName = undefined) {
  const p = { component, fields };
  if (pathName) p.path = pathName;
  const answer = await request(page, { probes: [p] });
  const line = answer.lines.find((l) => 'probe' in l);
  if (!line || line.error) throw new Error(`probe ${component} ${fields}: ${line ? line.error : answer.error}`);
  return line.values;
}

async function call(page, component, name, args = []) {
  const answer = await request(page, { input: [{ component, call: name, args }] });
  const line = answer.lines.find((l) => 'call' in l);
  if (!line || line.error) throw new Error(`call ${component}.${name}: ${line ? line.error : answer.error}`);
  return line.result;
}

// Where a UI element is once it is active and a tap there reaches it; null when it is not so
// within `timeout` ms.
async function waitOnTop(page, elementPath, timeout = 15000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const element = await request(page, { locate: elementPath });
    if (!element.error && element.onTop) return element;
    await new Promise((r) => setTimeout(r, 100));
  }
  return null;
}

// A tap where a UI element is, through the touch screen (CSS pixels from the drawable ones).
async function tapElement(page, element) {
  const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
  await page.touchscreen.tap(element.x / ratio, element.y / ratio);
}

// Drags a finger from a UI element's centre by (dx, dy) CSS pixels, holds it for `holdMs`, lifts.
async function dragFinger(cdp, page, element, dx, dy, holdMs) {
  const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
  const x = element.x / ratio, y = element.y / ratio;
  const touch = (px, py) => [{ x: px, y: py, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: touch(x, y) });
  for (let i = 1; i <= 10; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: touch(x + (dx * i) / 10, y + (dy * i) / 10) });
    await new Promise((r) => setTimeout(r, 30));
  }
  const until = Date.now() + holdMs;
  while (Date.now() < until) {
    // A held finger sends moves now and then, as a real one does.
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: touch(x + dx, y + dy + (Date.now() % 2)) });
    await new Promise((r) => setTimeout(r, 100));
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The desktop build's battle frame rate in its 1280x720 window (SDL's offscreen driver, the
// same software rendering as the test machine's): two runs of different lengths, so start-up
// and loading drop out of the difference.
function nativeFps(binary) {
  const env = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null',
    XDG_DATA_HOME: fs.mkdtempSync(path.join(os.tmpdir(), 'tankbattle-native-')) };
  delete env.DISPLAY;
  const run = (frames) => {
    const start = process.hrtime.bigint();
    const result = spawnSync(binary, ['--scene', '02GameScene', '--tank', '0', '--frames', String(frames)], { env, stdio: 'ignore' });
    if (result.status !== 0) throw new Error(`${binary} exited with ${result.status}`);
    return Number(process.hrtime.bigint() - start) / 1e9;
  };
  const short = run(30);
  const long = run(330);
  fs.rmSync(env.XDG_DATA_HOME, { recursive: true, force: true });
  return +(300 / (long - short)).toFixed(1);
}

// A finger drags the first stick forward and holds it; the vehicle must have moved.
async function driveWith(page, sticks, vehicle) {
  check('touch controls are on screen', sticks.length > 0 && sticks[0].onTop, sticks.map((s) => s.path).join(', '));
  if (sticks.length === 0) return;
  const cdp = await page.createCDPSession();
  const read = async () => (await probe(page, vehicle.component, [vehicle.field], vehicle.path))[vehicle.field];
  const before = await read();
  await dragFinger(cdp, page, sticks[0], 0, -60, 2500);
  await waitFrames(page, 10);
  const after = await read();
  await shot(page, 'driven');
  await cdp.detach().catch(() => {});
  check('a finger on the stick moves the vehicle', distance(before, after) > 1.0, `moved ${distance(before, after).toFixed(2)} m`);
}

// The player's tank as the physics moves it: where its hull is and which way it faces.
async function playerHull(page) {
  const values = await probe(page, 'GameManager', ['tankList.0.mainBody.position', 'tankList.0.mainBody.eulerAngles']);
  return { position: values['tankList.0.mainBody.position'], yaw: values['tankList.0.mainBody.eulerAngles'][1] };
}

// Where the enemy tanks' hulls are (every tank of the battle but the player's, the first),
// read within one frame; a destroyed tank leaves the list.
async function enemyPositions(page) {
  return page.evaluate(() => {
    const count = Module.tbRequest({ input: [{ component: 'GameManager', call: 'TankCount', args: [] }] })
      .lines.find((l) => 'call' in l).result;
    const fields = [];
    for (let i = 1; i < count; ++i) fields.push(`tankList.${i}.mainBody.position`);
    const line = Module.tbRequest({ probes: [{ component: 'GameManager', fields }] }).lines.find((l) => 'probe' in l);
    return fields.map((field) => line.values[field]);
  });
}

// How many enemies drove more than `metres` over `frames` frames: measured again (a few
// times) when a tank was destroyed meanwhile, as the list's order then changes.
async function enemiesMoving(page, frames, metres) {
  for (let attempt = 0; attempt < 4; ++attempt) {
    const before = await enemyPositions(page);
    await waitFrames(page, frames);
    const after = await enemyPositions(page);
    if (before.length === after.length) {
      return { movers: before.filter((p, i) => distance(p, after[i]) > metres).length, of: before.length };
    }
  }
  return { movers: 0, of: 0 };
}

// One finger holds the gas pedal, then a second one turns the steering wheel clockwise by a
// quarter turn and holds it there: the tank must go forward (the way its hull faces), then
// turn right. Both fingers stay down across frames, as a player's do.
async function driveTank(page) {
  const pedal = await waitOnTop(page, GAS_PEDAL);
  const wheel = await waitOnTop(page, STEERING_WHEEL);
  if (!check('the battle\'s gas pedal and steering wheel are on screen', pedal !== null && wheel !== null)) return;
  const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
  const gas = { x: pedal.x / ratio, y: pedal.y / ratio, id: 1, radiusX: 4, radiusY: 4, force: 1 };
  // A point on the wheel's rim at `turn` radians clockwise from its top (CSS pixels, y down).
  const rim = (turn) => ({ x: wheel.x / ratio + 60 * Math.sin(turn), y: wheel.y / ratio - 60 * Math.cos(turn),
    id: 2, radiusX: 4, radiusY: 4, force: 1 });
  const cdp = await page.createCDPSession();
  const fingers = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  try {
    const start = await playerHull(page);
    await fingers('touchStart', [gas]);
    // How far a frame takes the game depends on how fast the page draws: the finger stays
    // down until the tank has gone a few metres or 30 frames have passed.
    const yaw = (start.yaw * Math.PI) / 180;
    let ahead = start;
    let forward = 0;
    for (let frames = 0; frames < 30 && forward <= 3.0; frames += 3) {
      await waitFrames(page, 3);
      ahead = await playerHull(page);
      const moved = [ahead.position[0] - start.position[0], ahead.position[2] - start.position[2]];
      forward = moved[0] * Math.sin(yaw) + moved[1] * Math.cos(yaw);
    }
    check('a finger on the gas pedal drives the tank forward', forward > 1.0,
      `${distance(start.position, ahead.position).toFixed(2)} m, ${forward.toFixed(2)} m along its heading`);
    await fingers('touchStart', [gas, rim(0)]);
    for (let i = 1; i <= 8; ++i) {
      await fingers('touchMove', [gas, rim((i * Math.PI) / 16)]);
      await new Promise((r) => setTimeout(r, 50));
    }
    // The heading is read every few frames and its changes added up (each well under half
    // a turn), so a tank that turns far still counts right; between -180 and 180 per step.
    let turn = 0;
    let heading = ahead.yaw;
    for (let step = 0; step < 5; ++step) {
      await waitFrames(page, 3);
      const now = (await playerHull(page)).yaw;
      turn += ((now - heading + 540) % 360) - 180;
      heading = now;
    }
    check('turning the steering wheel clockwise turns the tank right', turn > 10, `turned ${turn.toFixed(1)} degrees clockwise`);
    await shot(page, 'battle-driven');
  } finally {
    await fingers('touchEnd', []).catch(() => {});
    await cdp.detach().catch(() => {});
  }
}

function distance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

async function openPage(browser, base, query, viewport) {
  const page = await browser.newPage();
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  page.on('console', (message) => {
    const text = message.text();
    // The game's own error log lines count as errors too.
    if (message.type() === 'error') consoleErrors.push(text);
    // The game's own error log lines (they reach the console as warnings) are counted and
    // shown; the native build logs the same ones for the same scenes.
    if (/^\[(error|critical)\]/.test(text)) gameErrors.set(text, (gameErrors.get(text) || 0) + 1);
    if (process.env.TB_WEB_VERBOSE) console.log(`  console.${message.type()}: ${text}`);
  });
  page.on('pageerror', (error) => consoleErrors.push(`page error: ${error.message}`));
  const loaded = Date.now();
  await page.goto(`${base}/${query}`, { waitUntil: 'load' });
  return { page, loaded };
}

async function main() {
  const server = await serve(options.page);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tankbattle-web-'));
  const browser = await puppeteer.launch({
    executablePath: options.chromium,
    headless: true,
    userDataDir: profile,
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
      '--no-first-run', '--disable-gpu-sandbox', '--mute-audio'],
  });
  try {
    // The start menu at a phone's landscape size.
    let { page } = await openPage(browser, base, '', PHONE);
    await waitFrames(page, 5, null, 120000);
    figures.firstFrameMs = Math.round(await page.evaluate(() => Module.tbFirstFrameMs));
    const status = await request(page, { status: true });
    check('the page starts in the start menu', status.scene === '01StartMenu', `scene ${status.scene}, ${status.width}x${status.height} pixels`);
    check('a phone starts in touch mode (no mouse)', status.mousePresent === false, `mousePresent ${status.mousePresent}`);
    check('the canvas follows the viewport and the pixel ratio',
      status.width === PHONE.width * PHONE.deviceScaleFactor && status.height === PHONE.height * PHONE.deviceScaleFactor,
      `${status.width}x${status.height}`);
    const menu = await shot(page, 'start-menu');
    check('the start menu is drawn', variety(menu) > 0.02, `${(100 * variety(menu)).toFixed(1)} % of samples differ from the corner`);
    const turned = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check('landscape shows no "turn your phone" screen', turned === 'none');
    // Turned to portrait: the page asks to turn the phone back, the canvas follows the window.
    await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false });
    await waitFrames(page, 3);
    const portrait = await request(page, { status: true });
    const turnShown = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check('portrait shows the "turn your phone" screen', turnShown === 'flex');
    check('the canvas follows a turn of the phone', portrait.width === PHONE.height * PHONE.deviceScaleFactor &&
      portrait.height === PHONE.width * PHONE.deviceScaleFactor, `${portrait.width}x${portrait.height}`);
    await page.setViewport(PHONE);
    await waitFrames(page, 3);

    // Sound waits for the first tap, as browsers require (headless Chromium starts it at
    // once, so it is suspended here as a phone's browser would have it).
    await page.evaluate(() => Module.tbSuspendAudio());
    const audioBefore = await page.evaluate(() => Module.tbAudioState());
    await page.touchscreen.tap(PHONE.width / 2, 4);
    await page.waitForFunction(() => Module.tbAudioState() === 'running', { timeout: 5000 }).catch(() => {});
    const audioAfter = await page.evaluate(() => Module.tbAudioState());
    check('sound starts on the first tap', audioAfter === 'running', `${audioBefore} before, ${audioAfter} after`);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
    check('the first tap goes full screen', await page.evaluate(() => document.fullscreenElement !== null));

    // Into a battle by touch: each element of MENU_TO_BATTLE tapped once it is on screen and
    // on top (panels slide in, the camera turns to the garage); the time to the battle counts
    // from the last tap.
    let battleStart = 0;
    for (const elementPath of MENU_TO_BATTLE) {
      const element = await waitOnTop(page, elementPath);
      if (!check(`${elementPath} is on screen to tap`, element !== null)) {
        throw new Error(`cannot go on to the battle without ${elementPath}`);
      }
      battleStart = Date.now();
      await tapElement(page, element);
      console.log(`     tapped ${elementPath}`);
    }
    await page.waitForFunction(() => Module.tbScene === '02GameScene', { timeout: 120000, polling: 100 });
    await waitFrames(page, 3, '02GameScene', 120000);
    figures.firstBattleFrameMs = Date.now() - battleStart;
    check('a battle is reached', (await page.evaluate(() => Module.tbScene)) === '02GameScene');
    await waitFrames(page, 10, '02GameScene');
    const battleA = await shot(page, 'battle');
    await waitFrames(page, 8, '02GameScene');
    const battleB = await shot(page, 'battle-later');
    check('the battle is drawn', variety(battleA) > 0.05, `${(100 * variety(battleA)).toFixed(1)} % varied`);
    // A battle left alone still moves: smoke, flags, health bars, the frame counter.
    check('the battle\'s frames change', changedPixels(battleA, battleB) > 100, `${changedPixels(battleA, battleB)} pixels changed`);

    // Fingers drive the tank with the battle's pedal and wheel; the enemies find their way
    // over the navigation mesh the page carries.
    await driveTank(page);
    const { movers, of } = await enemiesMoving(page, 20, 2.0);
    const navErrors = [...gameErrors.keys()].filter((text) => /Navigation mesh/.test(text));
    check('the enemies drive over the navigation mesh', navErrors.length === 0 && movers >= 3,
      `${movers} of ${of} moved over 2 m in 20 frames${navErrors.length ? `; ${navErrors[0]}` : ''}`);

    // FIRE by touch, then the pay-out. Lined up behind an enemy (the battle manager's test aid,
    // standing in for driving there), a tap on FIRE fires a shell that hits; the battle is then
    // ended as a loss, its score is counted and paid, and OK (after the interstitial's close
    // button, when one shows) goes back to the menu with the score in the coins.
    const coinsBefore = await call(page, 'DataManager', 'GetAllCoins');
    // The enemies drive about and the shell drops on its way, so a shot may miss: line up
    // behind the next enemy and tap again (after the reload) a few times before calling it a
    // failure.
    let fire = null;
    let hit = false;
    const tanks = await call(page, 'GameManager', 'TankCount');
    for (let attempt = 0; attempt < 8 && !hit; ++attempt) {
      if (!(await call(page, 'GameManager', 'AimPlayerAt', [1 + (attempt % (tanks - 1))]))) continue;
      await waitFrames(page, 3);
      fire = await waitOnTop(page, FIRE_BUTTON);
      if (fire === null) {
        break;
      }
      await tapElement(page, fire);
      hit = await page.waitForFunction(() => {
        const answer = Module.tbRequest({ probes: [{ component: 'ScoreManager', fields: ['allDamage'] }] });
        const line = answer.lines.find((l) => 'probe' in l);
        return line && line.values && line.values.allDamage > 0;
      }, { timeout: 12000, polling: 250 }).then(() => true, () => false);
    }
    if (check(`${FIRE_BUTTON} is on screen to tap`, fire !== null)) {
      const damage = (await probe(page, 'ScoreManager', ['allDamage'])).allDamage;
      check('a tap on FIRE fires a shell that hits the enemy', hit, `damage dealt ${damage}`);
    }
    await call(page, 'ScoreManager', 'GameOver');
    // The score is counted up, then paid into the wallet: wait for the coins to change.
    let paidCoins = coinsBefore;
    for (const until = Date.now() + 90000; Date.now() < until && paidCoins === coinsBefore;) {
      await new Promise((r) => setTimeout(r, 500));
      paidCoins = await call(page, 'DataManager', 'GetAllCoins');
    }
    const score = (await probe(page, 'ScoreManager', ['score'])).score;
    check('the battle\'s score is paid into the coins', score > 0 && paidCoins === coinsBefore + score,
      `${coinsBefore} + score ${score} -> ${paidCoins}`);
    let back = false;
    for (const until = Date.now() + 60000; Date.now() < until && !back;) {
      for (const tapPath of PAY_OUT_TAPS) {
        const element = await request(page, { locate: tapPath });
        if (element.error || !element.onTop) continue;
        if (tapPath === PAY_OUT_TAPS[PAY_OUT_TAPS.length - 1]) await shot(page, 'pay-out');
        await tapElement(page, element);
        console.log(`     tapped ${tapPath}`);
        break;
      }
      back = await page.waitForFunction(() => Module.tbScene === '01StartMenu', { timeout: 1500, polling: 100 })
        .then(() => true, () => false);
    }
    // The menu's scene takes a while to load on a slow machine once OK is tapped.
    back = back || await page.waitForFunction(() => Module.tbScene === '01StartMenu', { timeout: 120000, polling: 250 })
      .then(() => true, () => false);
    const coinsInMenu = back ? await call(page, 'DataManager', 'GetAllCoins') : null;
    check('OK after the battle goes back to the menu, the coins kept', back && coinsInMenu === paidCoins, `${coinsInMenu} coins`);

    // The platform's on-screen joystick drives the sandbox car.
    await page.close();
    ({ page } = await openPage(browser, base, '?scene=Sandbox', PHONE));
    await waitFrames(page, 20, 'Sandbox');
    const sticks = (await request(page, { list: 'VirtualJoystick' })).items || [];
    await driveWith(page, sticks, { component: 'Transform', path: 'Car', field: 'position' });

    // Saved data: a coin change survives a reload (IndexedDB).
    const coins = await call(page, 'DataManager', 'GetAllCoins');
    const persisted = await page.evaluate(() => Module.tbPersisted);
    await call(page, 'DataManager', 'AddCoins', [123]);
    await page.waitForFunction((n) => Module.tbPersisted > n, { timeout: 10000 }, persisted);
    await page.reload({ waitUntil: 'load' });
    await waitFrames(page, 5);
    const reloaded = await call(page, 'DataManager', 'GetAllCoins');
    check('a coin change survives a reload', reloaded === coins + 123, `${coins} + 123 -> ${reloaded}`);
    await page.close();

    // A bad option in the address is the game's refusal on the page, not an endless loading.
    ({ page } = await openPage(browser, base, '?scene=02GameScene&tank=999', PHONE));
    await page.waitForFunction(() => document.getElementById('failed').classList.contains('shown'), { timeout: 60000 }).catch(() => {});
    const refusal = await page.evaluate(() => document.getElementById('failed').classList.contains('shown') &&
      document.getElementById('reason').textContent);
    check('a bad option in the address is shown as the game\'s error', typeof refusal === 'string' && /no tank 999/.test(refusal), String(refusal));
    await page.close();

    if (options.fps) {
      const desk = { width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
      ({ page } = await openPage(browser, base, '?scene=02GameScene&tank=0', desk));
      await waitFrames(page, 60, '02GameScene', 180000);
      const f0 = await page.evaluate(() => Module.tbFrames);
      const t0 = Date.now();
      await new Promise((r) => setTimeout(r, 10000));
      const f1 = await page.evaluate(() => Module.tbFrames);
      figures.battleFps1280x720 = +((f1 - f0) / ((Date.now() - t0) / 1000)).toFixed(1);
      await shot(page, 'battle-1280x720');
      await page.close();
      if (options.native) figures.nativeBattleFps1280x720 = nativeFps(options.native);
    }
    check('no error reached the browser console', consoleErrors.length === 0, consoleErrors.slice(0, 5).join(' | '));
    for (const [text, count] of gameErrors) console.log(`     the game logged ${count}x: ${text}`);
  } catch (error) {
    check('the test ran to the end', false, error.stack || String(error));
    if (consoleErrors.length) console.log(`     console errors: ${consoleErrors.slice(0, 5).join(' | ')}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`figures: ${JSON.stringify(figures)}`);
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
