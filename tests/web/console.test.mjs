// The school's console in chromium, for an administrator and for a staff member without the
// right where both reach a page, on a phone and a desktop: every page fits the window, passes
// axe's WCAG 2.1 A/AA rules, and the main actions work by clicks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { server, browser, useServerAndBrowser, newPage, open, pageProblems, VIEWPORTS } from './harness.mjs';

const shots = process.env.SG_WEB_SHOTS;
const HEAD = 'head';
const HEAD_PASSWORD = 'head-password-1';

useServerAndBrowser((s) => s.addAdministrator(HEAD, HEAD_PASSWORD));

async function check(page, name) {
  if (shots) await page.screenshot({ path: join(shots, `console-${name}.png`), fullPage: true });
  assert.deepEqual(await pageProblems(page), [], `${name}: ${page.url()}`);
}

// The awards page over one day a week back: two dozen of the demo's awards, not its two hundred
// latest, which would cost axe seconds a page.
const d = new Date(Date.now() - 7 * 86400e3);
const DAY = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

// Each page, the element that shows it is the page asked for, and whether a staff member without
// the right reaches it.
const PAGES = [
  ['home', '/admin/', '#console-links', true],
  ['roster', '/admin/roster', '#import', false],
  ['missions', '/admin/missions', '#missions', false],
  ['products', '/admin/products', '#products', false],
  ['orders', '/admin/orders?class=4A', '#orders', true],
  ['picklist', '/admin/picklist?class=4A', '#picklist', true],
  ['awards', `/admin/awards?from=${DAY}&to=${DAY}`, '#awards, #awards-empty', true],
  ['cards', '/admin/cards', '#cards', true],
  ['reports', '/admin/reports?by=class', '#chart', false],
  ['settings', '/admin/settings', '#settings', false],
  ['audit', '/admin/audit', '#audit', false],
  ['year', '/admin/year', '#year', false],
  ['privacy', '/admin/privacy', '#purge', false],
  ['privacy-notice', '/privacy', '#privacy-en', true],
  ['accounts', '/admin/people', '#accounts', false],
  ['accounts-found', '/admin/people?q=student0&class=4A', '#accounts', false],
  ['confirm', '/admin/account?login=student02&do=reset', '#confirm', false],
  ['school', '/admin/school', '#school', false],
  ['order-history', '/admin/order-history', '#order-history, #order-history-empty', true],
  ['awards-filtered', `/admin/awards?class=4A&from=${DAY}&to=${DAY}`, '#awards, #awards-empty', true],
  ['audit-filtered', '/admin/audit?about=student01', '#audit, #audit-empty', false],
];

// The report's bar chart keeps its text near its own size on a phone.
async function chartReadable(page) {
  const height = await page.locator('.chart-label').first().evaluate((e) => e.getBoundingClientRect().height);
  assert.ok(height >= 12, `chart labels ${height}px high`);
}

// An account disabled through the step that asks first, then enabled the same way.
async function disableAndEnable(page, login) {
  for (const [verb, en] of [['disable', 'Disable'], ['enable', 'Enable']]) {
    await page.goto(server.base + `/admin/people?q=${login}`);
    await Promise.all([page.waitForNavigation(), page.locator(`a[href*="do=${verb}"]`).first().click()]);
    assert.equal(await page.locator('#confirm-login').innerText(), login);
    assert.match(await page.locator('#confirm-go').innerText(), new RegExp(en));
    await Promise.all([page.waitForNavigation(), page.locator('#confirm-go').click()]);
    assert.deepEqual(await page.locator('.msg p').allInnerTexts(), [`Done for ${login}`, '已完成']);
  }
}

async function signedIn(vp, account, password) {
  const page = await newPage(browser, vp);
  await open(page, server.base + '/admin/', account, password);
  assert.equal(await page.locator('#console-links').count(), 1, `${account} reaches the console`);
  return page;
}

// The card sheet: the cards of a class, printed from the cards page.
async function printCards(page, name) {
  await page.goto(server.base + '/admin/cards');
  await Promise.all([page.waitForNavigation(), page.locator('#cards-go').click()]);
  assert.ok(await page.locator('.card-sheet, #card-sheet, img').count() > 0, 'a sheet of cards');
  await check(page, name);
}

// An award reversed with its reason, on the awards page just checked.
async function reverseOne(page) {
  assert.equal(await page.locator('#filter-from').inputValue(), DAY, 'the filter keeps its day');
  const row = page.locator('#awards tbody tr', { has: page.locator('button[id^="reverse-"]') }).first();
  const award = (await row.locator('button[id^="reverse-"]').getAttribute('id')).slice('reverse-'.length);
  await row.locator('input[name=reason]').click();
  await page.keyboard.type('Given twice');
  await Promise.all([page.waitForNavigation(), row.locator('button[id^="reverse-"]').click()]);
  assert.deepEqual(await page.locator('.msg p').allInnerTexts(), [`Award ${award} reversed`, '獎勵已撤回']);
  assert.equal(await page.locator(`#reverse-${award}`).count(), 0, 'a reversed award is not offered again');
}

for (const vp of VIEWPORTS) {
  test(`console pages for an administrator, ${vp.name}`, async () => {
    const page = await signedIn(vp, HEAD, HEAD_PASSWORD);
    for (const [name, path, shown] of PAGES) {
      await page.goto(server.base + path);
      assert.equal(await page.locator(shown).count(), 1, `${name} shows ${shown}`);
      await check(page, `${name}-head-${vp.name}`);
      if (name === 'awards') await reverseOne(page);
      if (name === 'reports') await chartReadable(page);
    }
    await disableAndEnable(page, 'student05');

    // A roster tried out: the dry run says what would change and changes nothing.
    await page.goto(server.base + '/admin/roster');
    await page.locator('#import-file').setInputFiles({
      name: 'roster.csv', mimeType: 'text/csv',
      buffer: Buffer.from(`login,name_en,name_tc,role,grade,class,class_no,gender,password\nnew${vp.name},New Pupil,新同學,student,Primary 4,4A,40,1,\n`),
    });
    assert.ok(await page.locator('#import-dry_run').isChecked(), 'a dry run unless told otherwise');
    await Promise.all([page.waitForNavigation(), page.locator('#import-go').click()]);
    assert.match(await page.locator('#result').innerText(), new RegExp(`new${vp.name}`));
    await check(page, `roster-dry-run-${vp.name}`);
    const roster = await page.request.get(server.base + '/admin/roster.csv');
    assert.equal(roster.status(), 200);
    assert.doesNotMatch(await roster.text(), new RegExp(`new${vp.name}`), 'a dry run adds nobody');

    await printCards(page, `cardsheet-head-${vp.name}`);

    // An edit form filled with the item's values, and the pages that ask before a product is
    // retired, the school year ends or cards are reprinted; none is confirmed here.
    await page.goto(server.base + '/admin/products');
    await Promise.all([page.waitForNavigation(), page.locator('#products tbody a[href*="edit="]').first().click()]);
    assert.notEqual(await page.locator('#product-name').inputValue(), '', 'the form holds the product');
    await check(page, `product-edit-${vp.name}`);
    await page.goto(server.base + '/admin/products');
    await Promise.all([page.waitForNavigation(), page.locator('button[id^="retire-"]').first().click()]);
    assert.equal(await page.locator('#confirm').count(), 1, 'retiring asks first');
    await check(page, `product-retire-${vp.name}`);
    await page.goto(server.base + '/admin/year');
    await Promise.all([page.waitForNavigation(), page.locator('#year-go').click()]);
    assert.equal(await page.locator('#year-confirm').count(), 1, 'the year end asks for the number');
    await check(page, `year-dry-run-${vp.name}`);
    await page.goto(server.base + '/admin/cards');
    await Promise.all([page.waitForNavigation(), page.locator('#reprint-go').click()]);
    assert.equal(await page.locator('#reprint-confirm').count(), 1, 'a reprint asks first');
    await check(page, `cards-reprint-${vp.name}`);
    await page.context().close();
  });

  test(`console pages for a staff member without the right, ${vp.name}`, async () => {
    const page = await signedIn(vp, 'teacher01');
    for (const [name, path, shown, staff] of PAGES) {
      await page.goto(server.base + path);
      if (!staff) {
        assert.equal(await page.locator(shown).count(), 0, `${name} is refused`);
        continue;
      }
      assert.equal(await page.locator(shown).count(), 1, `${name} shows ${shown}`);
      await check(page, `${name}-staff-${vp.name}`);
    }
    await page.goto(server.base + '/admin/settings');
    assert.match(await page.locator('main').innerText(), /needs the administrator right/);
    await check(page, `refused-staff-${vp.name}`);

    // An order handed over from the class's list.
    await page.goto(server.base + '/admin/orders?class=4A');
    const hand = page.locator('button[id^="hand-"]').first();
    const id = (await hand.getAttribute('id')).slice('hand-'.length);
    await Promise.all([page.waitForNavigation(), hand.click()]);
    assert.deepEqual(await page.locator('.msg p').allInnerTexts(), [`Order ${id} handed over`, '訂單已交收']);
    assert.equal(await page.locator(`#hand-${id}`).count(), 0, 'a handed order leaves the queue');
    await check(page, `orders-handed-${vp.name}`);

    await printCards(page, `cardsheet-staff-${vp.name}`);

    // Signed out on a shared computer: the sign-in form, no cookie left, and the console asks again.
    await page.goto(server.base + '/admin/');
    await Promise.all([page.waitForNavigation(), page.locator('#signout').click()]);
    assert.equal(await page.locator('#signin-form').count(), 1);
    assert.equal(await page.locator('#signout').count(), 0);
    assert.deepEqual(await page.locator('.msg p').allInnerTexts(), ['You have signed out.', '你已登出。']);
    await check(page, `signed-out-${vp.name}`);
    assert.ok(!(await page.context().cookies()).some((c) => c.name === 'sg_session'), 'the cookie is cleared');
    await page.goto(server.base + '/admin/');
    assert.equal(await page.locator('#signin-form').count(), 1, 'the session has ended');
    await page.context().close();
  });
}
