// TEST.HTM and the program in a real browser: Debian's chromium, headless,
// driven by playwright-core, against a real lighttpd. A typed value comes
// back decoded; a hostile value shows as text and runs nothing.

import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { startLighttpd, setting } from './lighttpd.mjs';

const CHROMIUM = process.env.CGIDEMO_CHROMIUM || '/usr/bin/chromium';
const out = setting('CGIDEMO_TEST_OUT');

describe('TEST.HTM in headless chromium', () => {
  let web;
  let context;
  let profile;
  let site;

  before(async () => {
    if (!existsSync(CHROMIUM)) throw new Error(`${CHROMIUM} is missing (scripts/install-web-deps.sh installs chromium)`);
    // The form, the program and its library are served from a copy in a
    // temporary folder of their own, so the page (and docs/page.png, taken
    // from it) shows none of this checkout's or build's paths.
    site = mkdtempSync(path.join(os.tmpdir(), 'cgidemo-site-'));
    cpSync(setting('CGIDEMO_WEB_DIR'), path.join(site, 'htdocs'), { recursive: true });
    mkdirSync(path.join(site, 'cgi-bin'));
    for (const file of ['cgidemo', 'libquenmark.so'])
      copyFileSync(path.join(setting('CGIDEMO_CGI_BIN'), file), path.join(site, 'cgi-bin', file));
    web = await startLighttpd({
      docroot: path.join(site, 'htdocs'),
      cgiBin: path.join(site, 'cgi-bin'),
      stateDir: path.join(out, 'browser-server'),
    });
    profile = mkdtempSync(path.join(os.tmpdir(), 'cgidemo-chromium-'));
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      headless: true,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--disable-dev-shm-usage', '--no-proxy-server'],
      viewport: { width: 1000, height: 900 },
    });
  });

  after(async () => {
    await context?.close();
    await web?.stop();
    if (profile) rmSync(profile, { recursive: true, force: true });
    if (site) rmSync(site, { recursive: true, force: true });
  });

  // Opens the form, types the value, submits, and returns the result page
  // with what ran there: dialogs, page errors and console messages.
  async function submit(value) {
    const page = await context.newPage();
    const ran = [];
    page.on('dialog', async (dialog) => { ran.push(`dialog: ${dialog.message()}`); await dialog.dismiss(); });
    page.on('pageerror', (error) => ran.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      // The browser asks for /favicon.ico on its own; there is none.
      if (message.location().url.endsWith('/favicon.ico')) return;
      ran.push(`console: ${message.text()} (${message.location().url})`);
    });
    const form = await page.goto(`${web.base}/`);
    assert.equal(form.status(), 200);
    assert.equal(await page.title(), 'cgidemo - TEST.HTM');
    await page.fill('#item', value);
    const [result] = await Promise.all([page.waitForNavigation(), page.click('#send')]);
    assert.equal(result.status(), 200);
    assert.equal(new URL(page.url()).pathname, '/cgi-bin/cgidemo');
    assert.equal(new URL(page.url()).search, '?a=1&b=2');
    await page.waitForLoadState('load');
    return { page, ran };
  }

  // The texts of the two input lines as the browser renders them.
  async function inputLines(page) {
    return {
      decoded: await page.locator('h2', { hasText: 'You input was:' }).innerText(),
      raw: await page.locator('b', { hasText: 'You input was:' }).innerText(),
    };
  }

  it('shows the typed value decoded, with the query string entries', async () => {
    const value = 'Hello, world & 50% + more';
    const { page, ran } = await submit(value);
    const lines = await inputLines(page);
    assert.equal(lines.decoded, `You input was: [${value}] (URL-decoded)`);
    assert.equal(lines.raw, `You input was: [${encodeURIComponent(value).replace(/%20/g, '+')}] (non-decoded)`);
    const text = await page.locator('body').innerText();
    assert.match(text, /The CGI QUERY_STRING was \[a=1&b=2\]/);
    assert.match(text, /CGI Arg\(0\)=\[a=1\]\s+CGI Arg\(1\)=\[b=2\]/);
    assert.match(text, /GATEWAY_INTERFACE=CGI\/1\.1/);
    assert.match(text, /REQUEST_METHOD=POST/);
    assert.match(text, new RegExp(`SCRIPT_FILENAME=${site}/cgi-bin/cgidemo`));
    assert.ok(!text.includes(setting('CGIDEMO_BUILD_DIR')) && !text.includes(setting('CGIDEMO_SOURCE_DIR')),
      'the page shows a path of the build or the checkout');
    assert.deepEqual(ran, []);
    const shot = path.join(out, 'browser-result.png');
    await page.screenshot({ path: shot, fullPage: true });
    assert.ok(statSync(shot).size > 0);
    // The first screen of the page, as the README shows it (docs/page.png).
    await page.screenshot({ path: path.join(out, 'browser-result-top.png') });
    await page.close();
  });

  it('follows the GET link to the page that asks for a POST', async () => {
    const page = await context.newPage();
    await page.goto(`${web.base}/`);
    await Promise.all([page.waitForNavigation(), page.click('#get-link')]);
    const text = await page.locator('body').innerText();
    assert.match(text, /You need to POST data to this program using the HTML form code suggested for TEST\.HTM/);
    assert.doesNotMatch(text, /You input was/);
    await page.close();
  });

  describe('shows hostile values as text and runs nothing', () => {
    const hostile = [
      ['img-onerror', "<img src=x onerror=document.title='x'>"],
      ['script', '<script>'],
      ['script-block', "<script>document.title='x';alert('x')</script>"],
      ['svg-onload', '"><svg onload=document.title=\'x\'>'],
    ];
    for (const [name, value] of hostile) {
      it(name, async () => {
        const { page, ran } = await submit(value);
        // Give an event handler the time to fire, had one been created.
        await page.waitForTimeout(300);
        const lines = await inputLines(page);
        assert.equal(lines.decoded, `You input was: [${value}] (URL-decoded)`);
        // The page has no title of its own; a script that ran would set one.
        assert.equal(await page.title(), '');
        const dom = await page.evaluate(() => ({
          scripts: document.scripts.length,
          images: document.images.length,
          svgs: document.querySelectorAll('svg').length,
          // The value's text lives in the h2 as one text node, no elements.
          h2Children: [...document.querySelectorAll('h2')].map((h) => h.children.length),
        }));
        assert.deepEqual(dom, { scripts: 0, images: 0, svgs: 0, h2Children: [0, 0] });
        // The environment listing still follows: nothing swallowed the rest.
        assert.match(await page.locator('body').innerText(), /GATEWAY_INTERFACE=CGI\/1\.1/);
        assert.deepEqual(ran, []);
        await page.screenshot({ path: path.join(out, `browser-hostile-${name}.png`), fullPage: true });
        await page.close();
      });
    }
  });
});
