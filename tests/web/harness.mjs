// The real server on a fresh demo school, and Debian's chromium driven by playwright-core.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { before, after } from 'node:test';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
function need(name) {
  try {
    return require(name);
  } catch {
    throw new Error(`${name} is missing: run scripts/install-deps (npm ci)`);
  }
}
const { chromium } = need('playwright-core');
export const axeSource = readFileSync(need('axe-core').source ? require.resolve('axe-core/axe.min.js') : '', 'utf8');

export const PASSWORD = 'gems-demo';

export async function startServer(extraArgs = []) {
  const bin = process.env.SG_SERVER;
  if (!bin || !existsSync(bin)) throw new Error('SG_SERVER must name the built schoolgems-server');
  const dir = mkdtempSync(join(tmpdir(), 'sg-web-'));
  const proc = spawn(bin, ['--data', dir, '--seed', 'demo', '--bind', '127.0.0.1', '--https-port', '0', ...extraArgs],
                     { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  proc.stderr.on('data', (d) => { err += d; });
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('server did not start: ' + err)), 30000);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /HTTPS_PORT=(\d+)/.exec(out);
      if (m && /CLIENT_CONFIG=\S+\n/.test(out)) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    proc.on('exit', (code) => { clearTimeout(timer); reject(new Error(`server exited ${code}: ${err}`)); });
  });
  const config = JSON.parse(readFileSync(/CLIENT_CONFIG=(\S+)/.exec(out)[1], 'utf8'));
  return {
    base: `https://127.0.0.1:${port}`,
    school: config.school_id,
    appCode: config.app_code,
    // An administrator made by the server's own verb on the running store, the password on stdin.
    dir,
    port,
    // A verb of the server's own on the running store.
    verb(...args) {
      return execFileSync(bin, ['--data', dir, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    },
    addAdministrator(login, password) {
      execFileSync(bin, ['--data', dir, 'admin', 'add', login], { input: password + '\n', stdio: ['pipe', 'ignore', 'pipe'] });
    },
    stop() {
      proc.kill('SIGTERM');
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Flags that keep chromium off the network at start; playwright gives each launch a fresh
// temporary profile (a new user-data dir) and adds --no-sandbox itself.
export async function startBrowser() {
  const executablePath = process.env.SG_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
  });
}

// A test file's server and browser, started before its tests (then `ready(server)`, if given)
// and stopped after them; the folder SG_WEB_SHOTS names, if any, is made for its screenshots.
export let server;
export let browser;
export function useServerAndBrowser(ready) {
  before(async () => {
    server = await startServer();
    if (ready) ready(server);
    browser = await startBrowser();
    if (process.env.SG_WEB_SHOTS) mkdirSync(process.env.SG_WEB_SHOTS, { recursive: true });
  });
  after(async () => {
    await browser?.close();
    server?.stop();
  });
}

export const VIEWPORTS = [
  { name: 'phone', width: 360, height: 740 },
  { name: 'desktop', width: 1280, height: 800 },
];

// A context per role and size; every page it opens reports what the policy refused.
export async function newPage(browser, viewport, locale = 'en-GB') {
  const context = await browser.newContext({
    viewport: { width: viewport.width, height: viewport.height },
    ignoreHTTPSErrors: true, // the server's own CA, made for this run
    locale,
  });
  const page = await context.newPage();
  page.refusedByPolicy = [];
  page.on('response', (r) => {
    if (r.request().resourceType() === 'document' && r.frame() === page.mainFrame())
      page.policy = r.headers()['content-security-policy'];
  });
  page.on('console', (m) => {
    if (/Content Security Policy|Refused to/i.test(m.text())) page.refusedByPolicy.push(m.text());
  });
  return page;
}

// Signs in by typing into the form and clicking, as a user does.
export async function signIn(page, account, password = PASSWORD) {
  await page.locator('#user_name').click();
  await page.keyboard.type(account);
  await page.locator('#user_password').click();
  await page.keyboard.type(password);
  await Promise.all([page.waitForNavigation(), page.locator('#signin').click()]);
}

// Opens `url`, signing in as `account` when the page asks for it.
export async function open(page, url, account, password) {
  await page.goto(url);
  if (account && await page.locator('#signin-form').count()) await signIn(page, account, password);
}

// What every page must hold to at either size.
export async function pageProblems(page) {
  const problems = [];
  const layout = await page.evaluate(() => {
    const vw = document.documentElement.clientWidth;
    const wide = [];
    for (const el of document.querySelectorAll('body *')) {
      const r = el.getBoundingClientRect();
      if (r.width && r.right > vw + 0.5) wide.push(`${el.tagName.toLowerCase()}#${el.id}.${el.className} right=${Math.round(r.right)}`);
    }
    // Nothing spills out of its card either.
    for (const card of document.querySelectorAll('.card')) {
      const c = card.getBoundingClientRect();
      for (const el of card.querySelectorAll('*')) {
        const r = el.getBoundingClientRect();
        if (r.width && (r.right > c.right + 0.5 || r.left < c.left - 0.5)) wide.push(`${el.tagName.toLowerCase()}#${el.id}.${el.className} outside its card`);
      }
    }
    // Touch targets: a checkbox's target is its label.
    const small = [];
    for (const el of document.querySelectorAll('a, button, select, input:not([type=hidden]), textarea')) {
      const target = el.matches('input[type=checkbox], input[type=radio]') ? el.closest('label') || el : el;
      const r = target.getBoundingClientRect();
      if (r.width && (r.height < 44 || r.width < 44)) small.push(`${el.tagName.toLowerCase()}#${el.id} ${Math.round(r.width)}x${Math.round(r.height)}`);
    }
    const bar = document.querySelector('header.bar');
    return {
      scrollWidth: document.documentElement.scrollWidth, vw, wide, small,
      styled: bar ? getComputedStyle(bar).backgroundColor : 'no bar',
      headingTc: !!document.querySelector('h1 [lang="zh-Hant"]'),
    };
  });
  if (layout.scrollWidth > layout.vw) problems.push(`page is ${layout.scrollWidth}px wide in a ${layout.vw}px window`);
  for (const w of layout.wide.slice(0, 5)) problems.push('past the right edge: ' + w);
  for (const s of layout.small.slice(0, 5)) problems.push('touch target under 44px: ' + s);
  if (layout.styled !== 'rgb(220, 239, 239)') problems.push('stylesheet not applied: bar is ' + layout.styled);
  if (!layout.headingTc) problems.push('heading has no Chinese part');
  for (const r of page.refusedByPolicy) problems.push('refused by the policy: ' + r);
  if (!/^default-src 'self'(;|$)/.test(page.policy || '')) problems.push('policy is ' + page.policy);

  await page.evaluate(axeSource);
  const axe = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
  }));
  for (const v of axe.violations)
    if (v.impact === 'serious' || v.impact === 'critical')
      problems.push(`axe ${v.impact} ${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`);
  return problems;
}
