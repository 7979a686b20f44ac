// Every staff page in chromium, for a student and a teacher where both reach it, on a phone and
// a desktop: it fits the window, passes axe's WCAG 2.1 A/AA rules, and its main action works
// by clicks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { server, browser, useServerAndBrowser, newPage, open, signIn, pageProblems, VIEWPORTS } from './harness.mjs';

const shots = process.env.SG_WEB_SHOTS; // a folder: screenshots of every page checked

useServerAndBrowser();

async function check(page, name) {
  if (shots) {
    await page.screenshot({ path: join(shots, `${name}.png`), fullPage: true });
    await page.screenshot({ path: join(shots, `${name}-top.png`) });
  }
  const problems = await pageProblems(page);
  assert.deepEqual(problems, [], `${name}: ${page.url()}`);
}

const plan = () => `${server.base}/Plan/index.php?id=${server.school}`;
const mission = (uid, tid, level) => `${server.base}/Mission/index_en.php?sid=${server.school}&tid=${tid}&uid=${uid}&level=${level}`;
const batch = (uid, tid) => `${server.base}/Mission/index_multi_en.php?sid=${server.school}&tid=${tid}&uid=${uid}`;
const reward = (code, id) => `${server.base}/Reward/Admin_Reward_${server.appCode}.html?code=${code}${id ? '&id=' + id : ''}`;

// Demo mission numbers, in the order the demo school is seeded: 1 "Class monitor" (three fixed
// levels), 3 "Homework on time" (a range of gems), 13 "Fruit day".
const CLASS_MONITOR = 1;
const HOMEWORK = 3;
const FRUIT_DAY = 13;

test('the stylesheet is named by its content and cached for a year', async () => {
  const page = await newPage(browser, VIEWPORTS[0]);
  await page.goto(plan());
  const href = await page.locator('link[rel=stylesheet]').getAttribute('href');
  assert.match(href, /^\/static\/app\.[0-9a-f]{12}\.css$/);
  const r = await page.request.get(server.base + href);
  assert.equal(r.status(), 200);
  assert.match(r.headers()['cache-control'], /max-age=31536000/);
  assert.match(r.headers()['content-type'], /^text\/css/);
  assert.equal((await page.request.get(server.base + '/static/app.000000000000.css')).status(), 404);
  await page.context().close();
});

for (const vp of VIEWPORTS) {
  test(`sign-in page, ${vp.name}`, async () => {
    const page = await newPage(browser, vp);
    await page.goto(plan());
    assert.equal(await page.locator('#signin-form').count(), 1);
    await check(page, `signin-${vp.name}`);
    // Focus is visible: the first field reached by the keyboard carries an outline.
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(() => {
      const cs = getComputedStyle(document.activeElement);
      return { id: document.activeElement.id, width: parseFloat(cs.outlineWidth), style: cs.outlineStyle };
    });
    assert.equal(focus.id, 'user_name');
    assert.ok(focus.style !== 'none' && focus.width >= 2, `focus outline ${JSON.stringify(focus)}`);
    // A wrong password is refused in words, the form kept.
    await page.locator('#user_name').fill('teacher02');
    await page.locator('#user_password').fill('wrong');
    await Promise.all([page.waitForNavigation(), page.locator('#signin').click()]);
    assert.equal(await page.locator('#error').textContent(), 'Incorrect account or password');
    assert.equal(await page.locator('.msg-error[role=alert]').count(), 1);
    await check(page, `signin-refused-${vp.name}`);
    await page.context().close();
  });

  for (const account of ['student01', 'teacher01']) {
    test(`plan page, ${account}, ${vp.name}`, async () => {
      const page = await newPage(browser, vp);
      await open(page, plan(), account);
      assert.ok(await page.locator('#plan tbody tr').count() > 0, 'the plan lists its events');
      assert.equal(await page.title(), 'School plan');
      await check(page, `plan-${account}-${vp.name}`);
      await page.context().close();
    });
  }

  test(`staff pages refuse a student in words, ${vp.name}`, async () => {
    const page = await newPage(browser, vp);
    await open(page, plan(), 'student01');
    for (const url of [mission('30001', CLASS_MONITOR, 0), batch('30001', FRUIT_DAY)]) {
      await page.goto(url);
      assert.equal(await page.locator('#award-form').count(), 0);
      assert.match(await page.locator('#error').textContent(), /staff member/);
    }
    await check(page, `refused-student-${vp.name}`);
    await page.goto(reward('30001'));
    assert.equal(await page.locator('#award-form').count(), 0);
    await check(page, `refused-reward-${vp.name}`);
    await page.context().close();
  });

  test(`reward page redeems a level, ${vp.name}`, async () => {
    const page = await newPage(browser, vp);
    const student = vp.name === 'phone' ? '30010' : '30011';
    await open(page, mission('20002', CLASS_MONITOR, 1), 'teacher02');
    assert.equal(await page.locator('main h2').textContent(), 'Class monitor');
    assert.equal(await page.locator('#level-name').textContent(), 'Silver: one month');
    await check(page, `mission-${vp.name}`);
    await page.locator('#student').selectOption(student);
    await Promise.all([page.waitForNavigation(), page.locator('#award').click()]);
    assert.equal(await page.locator('#result li.ok').count(), 1);
    assert.equal(await page.locator('#done').textContent(), 'Gems awarded');
    await check(page, `mission-done-${vp.name}`);
    // The same level again: the mission pays each level once, and the page says so.
    await Promise.all([page.waitForNavigation(), page.locator('#again').click()]);
    await page.locator('#student').selectOption(student);
    await Promise.all([page.waitForNavigation(), page.locator('#award').click()]);
    assert.match(await page.locator('#result li.err').textContent(), /already has this award/);
    await check(page, `mission-again-${vp.name}`);
    await page.context().close();
  });

  test(`batch reward page awards the ticked students, ${vp.name}`, async () => {
    const page = await newPage(browser, vp);
    const [a, b] = vp.name === 'phone' ? ['30020', '30021'] : ['30022', '30023'];
    await open(page, batch('20003', CLASS_MONITOR), 'teacher03');
    await check(page, `batch-${vp.name}`);
    await page.locator('#level').selectOption('2');
    await page.locator(`label[for="s${a}"]`).click();
    await page.locator(`label[for="s${b}"]`).click();
    assert.ok(await page.locator(`#s${a}`).isChecked());
    const names = await Promise.all([a, b].map((id) => page.locator(`label[for="s${id}"]`).innerText()));
    await Promise.all([page.waitForNavigation(), page.locator('#award').click()]);
    const rows = await page.locator('#result li.ok').allInnerTexts();
    assert.equal(rows.length, 2);
    for (const [i, n] of names.entries())
      assert.ok(rows[i].includes(n.split('\n').pop().split(' ').slice(0, 2).join(' ')), `${rows[i]} names ${n}`);
    await check(page, `batch-done-${vp.name}`);
    await page.context().close();
  });

  test(`batch page with a range of gems, ${vp.name}`, async () => {
    const page = await newPage(browser, vp);
    await open(page, batch('20004', HOMEWORK), 'teacher04');
    assert.equal(await page.locator('.gems input[type=number]').count(), 5);
    await check(page, `batch-range-${vp.name}`);
    // Nobody ticked: refused in words.
    await Promise.all([page.waitForNavigation(), page.locator('#award').click()]);
    assert.equal(await page.locator('#error').textContent(), 'Choose at least one student');
    await check(page, `batch-none-${vp.name}`);
    await page.context().close();
  });

  test(`gem reward page awards a scanned student, ${vp.name}`, async () => {
    const page = await newPage(browser, vp);
    await open(page, reward('20005', '30030'), 'teacher05');
    assert.match(await page.locator('#who').textContent(), /4A|4B|5A|5B|6A|6B/);
    await check(page, `reward-${vp.name}`);
    await page.locator('#g2').click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('2');
    await Promise.all([page.waitForNavigation(), page.locator('#award').click()]);
    assert.match(await page.locator('#result li.ok').textContent(), /Academics/);
    await check(page, `reward-done-${vp.name}`);
    await page.goto(reward('20005'));
    assert.ok(await page.locator('#award-form input[type=checkbox]').count() > 10);
    await check(page, `reward-list-${vp.name}`);
    await page.context().close();
  });
}
