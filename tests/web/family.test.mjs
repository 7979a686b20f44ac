// The family pages in chromium, on a phone and a desktop, for a guardian with one child and
// then two: the school switches them on and prints letters in the console, the guardian signs
// up with a letter's code, looks at each page, links a second child and signs out. Every page
// fits the window, passes axe's WCAG 2.1 A/AA rules and has 44 px touch targets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { server, browser, useServerAndBrowser, newPage, open, pageProblems, VIEWPORTS } from './harness.mjs';

const shots = process.env.SG_WEB_SHOTS;
const HEAD = 'head';
const HEAD_PASSWORD = 'head-password-1';

useServerAndBrowser((s) => s.addAdministrator(HEAD, HEAD_PASSWORD));

async function check(page, name) {
  if (shots) await page.screenshot({ path: join(shots, `family-${name}.png`), fullPage: true });
  assert.deepEqual(await pageProblems(page), [], `${name}: ${page.url()}`);
}

async function click(page, selector) {
  await Promise.all([page.waitForNavigation(), page.locator(selector).click()]);
}

async function type(page, selector, text) {
  await page.locator(selector).click();
  await page.keyboard.type(text);
}

// A letter printed in the console for one student; its code as the letter shows it.
async function letterFor(page, login, name) {
  await page.goto(server.base + `/admin/letters?login=${login}`);
  if (name) await check(page, name);
  await click(page, '#letters-go');
  const code = (await page.locator(`#code-${login}`).innerText()).trim();
  assert.match(code, /^[A-Z2-7]{20}$/);
  return code;
}

for (const vp of VIEWPORTS) {
  test(`family pages, ${vp.name}`, async () => {
    const head = await newPage(browser, vp);
    await open(head, server.base + '/admin/families', HEAD, HEAD_PASSWORD);
    assert.equal(await head.locator('#family-switches').count(), 1);
    if (!(await head.locator('#family-switches-view').isChecked())) await head.locator('#family-switches-view').check();
    await click(head, '#family-switches-go');
    await check(head, `console-families-${vp.name}`);
    const first = vp.name === 'phone' ? ['student01', 'student02'] : ['student03', 'student04'];
    const code1 = await letterFor(head, first[0], `console-letters-${vp.name}`);
    await check(head, `console-letter-sheet-${vp.name}`);
    const code2 = await letterFor(head, first[1]);

    const page = await newPage(browser, vp);
    await page.goto(server.base + '/family/');
    await check(page, `signin-${vp.name}`);
    await page.goto(server.base + `/family/signup?code=${code1}`);
    assert.equal(await page.locator('#code').inputValue(), code1, 'the QR code fills the code in');
    await check(page, `signup-${vp.name}`);
    await type(page, '#email', `parent-${vp.name}@example.org`);
    await type(page, '#password', 'family-password-1');
    await click(page, '#family-signup-go');
    assert.equal(await page.locator('.family-child').count(), 1, 'one child');
    await check(page, `home-one-child-${vp.name}`);
    await click(page, 'a[id^="open-"]');
    assert.equal(await page.locator('#records').count(), 1);
    await check(page, `child-${vp.name}`);
    await click(page, '#family-settings');
    await check(page, `settings-${vp.name}`);
    await page.locator('#recap').check();
    await page.locator('#language').selectOption('Ch_Zh');
    await click(page, '#family-prefs-go');
    assert.equal(await page.locator('#recap').isChecked(), true);

    await click(page, '#family-home');
    await type(page, '#link-code', code2);
    await click(page, '#family-link-go');
    assert.equal(await page.locator('.family-child').count(), 2, 'two children');
    await check(page, `home-two-children-${vp.name}`);
    await click(page, '.family-child >> nth=1 >> a[id^="open-"]');
    await check(page, `child-second-${vp.name}`);

    await click(page, '#family-signout');
    assert.equal(await page.locator('#family-signin').count(), 1, 'signed out');
    await type(page, '#email', `parent-${vp.name}@example.org`);
    await type(page, '#password', 'family-password-1');
    await click(page, '#family-signin-go');
    assert.equal(await page.locator('.family-child').count(), 2, 'signed in again');
    // The console lists the guardian beside each child, with Unlink.
    await head.goto(server.base + '/admin/families');
    assert.equal(await head.locator('#guardians td', { hasText: `parent-${vp.name}@example.org` }).count(), 2);
    await check(head, `console-families-linked-${vp.name}`);
    await head.context().close();
    await page.context().close();
  });
}
