// Signing in with the school's account in chromium, against a real OpenID provider (the npm
// oidc-provider) on loopback over TLS with a CA made here: a staff member whose verified address
// is on the roster reaches the console; an address no account has is refused with no session.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:https';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, startBrowser, newPage } from './harness.mjs';

let server, browser, provider, work;

// A CA and a certificate for 127.0.0.1 it signed.
function makeCertificates(dir) {
  const ossl = (...a) => execFileSync('openssl', a, { cwd: dir, stdio: 'ignore' });
  ossl('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-keyout', 'ca.key',
       '-out', 'ca.pem', '-days', '2', '-subj', '/CN=test provider CA');
  ossl('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes', '-keyout', 'key.pem', '-out',
       'req.pem', '-subj', '/CN=127.0.0.1');
  writeFileSync(join(dir, 'ext.cnf'), 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n');
  ossl('x509', '-req', '-in', 'req.pem', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-out', 'cert.pem',
       '-days', '2', '-extfile', 'ext.cnf');
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'sg-oidc-'));
  makeCertificates(work);
  // The provider's port first: the school's server needs its address, and it the server's.
  let handler = (req, res) => { res.statusCode = 503; res.end(); };
  provider = createServer({ key: readFileSync(join(work, 'key.pem')), cert: readFileSync(join(work, 'cert.pem')) },
                          (req, res) => handler(req, res));
  await new Promise((resolve) => provider.listen(0, '127.0.0.1', resolve));
  const issuer = `https://127.0.0.1:${provider.address().port}`;
  writeFileSync(join(work, 'secret'), 'a-client-secret-for-tests\n');
  server = await startServer(['--oidc-issuer', issuer, '--oidc-client-id', 'schoolgems',
                              '--oidc-client-secret-file', join(work, 'secret'), '--oidc-ca-file', join(work, 'ca.pem')]);
  const { default: Provider } = await import('oidc-provider');
  const oidc = new Provider(issuer, {
    clients: [{
      client_id: 'schoolgems',
      client_secret: 'a-client-secret-for-tests',
      redirect_uris: [`${server.base}/web/signin/oidc/callback`],
      token_endpoint_auth_method: 'client_secret_basic',
    }],
    claims: { openid: ['sub'], email: ['email', 'email_verified'], profile: ['name'] },
    conformIdTokenClaims: false, // the address in the ID token itself, as the big providers send it
    cookies: { keys: ['a-cookie-key-for-tests'] },
    // Whoever types a login is that user, with the address login@school.example, verified.
    findAccount: (ctx, id) => ({
      accountId: id,
      claims: () => ({ sub: id, email: `${id}@school.example`, email_verified: true, name: id }),
    }),
  });
  handler = oidc.callback();
  // teacher01's address on the roster, as an import puts it there.
  const roster = join(work, 'roster.csv');
  server.verb('export', 'roster', '--out', roster);
  writeFileSync(roster, readFileSync(roster, 'utf8').replace(/^(teacher01,.*),\r?$/m, '$1,teacher01@school.example'));
  server.verb('import-roster', roster);
  browser = await startBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
  provider?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The provider's own login and consent pages, filled in as a person does.
async function signInAtProvider(page, login) {
  await page.goto(`${server.base}/admin/`);
  await Promise.all([page.waitForNavigation(), page.locator('#signin-oidc').click()]);
  await page.locator('input[name="login"]').fill(login);
  await page.locator('input[name="password"]').fill('anything');
  await Promise.all([page.waitForNavigation(), page.locator('button[type="submit"]').click()]);
  if (await page.locator('button[type="submit"]').count() && !page.url().startsWith(server.base))
    await Promise.all([page.waitForURL((u) => u.href.startsWith(server.base)), page.locator('button[type="submit"]').click()]);
  await page.waitForLoadState();
}

const CASES = [
  ['a staff member on the roster reaches the console', 'teacher01', true, '#console-links'],
  ['an address no account has is refused', 'nobody', false, 'No staff account of this school has the e-mail address nobody@school.example'],
];

for (const [name, login, reaches, shows] of CASES) {
  test(name, async () => {
    const page = await newPage(browser, { width: 1280, height: 800 });
    await signInAtProvider(page, login);
    const cookies = await page.context().cookies(server.base);
    assert.equal(cookies.some((c) => c.name === 'sg_session'), reaches, page.url());
    if (reaches) {
      assert.equal(new URL(page.url()).pathname, '/admin/');
      assert.equal(await page.locator(shows).count(), 1);
    } else {
      assert.match(await page.locator('#error').innerText(), new RegExp(shows.replace(/[.]/g, '\\.')));
      assert.equal(await page.locator('#signin-form').count(), 1); // the password form is still there
    }
    await page.context().close();
  });
}
