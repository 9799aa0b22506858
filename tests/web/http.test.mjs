// The program through a real lighttpd over HTTP: the page that comes back
// for a POST with a body and a query string, a GET with no body, hostile
// values, the program's log entries in lighttpd's breakage log, and the same
// through the tree that `cmake --install` lays out.

import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { startLighttpd, setting, htmlEscaped } from './lighttpd.mjs';

// One request with a raw path (no client-side escaping); resolves to
// { status, headers, body }.
function request(base, method, rawPath, { body, headers = {} } = {}) {
  const url = new URL(base);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: url.hostname, port: url.port, method, path: rawPath,
      headers: body === undefined ? headers : { 'Content-Length': Buffer.byteLength(body), ...headers } },
    (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers,
        body: Buffer.concat(chunks).toString('latin1') }));
      res.on('error', reject);
    });
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

const form = { 'Content-Type': 'application/x-www-form-urlencoded' };

// The environment listing: one NAME=value<br> line per variable.
function environmentOf(page) {
  const start = page.indexOf("<b>Here's your server environment</b><br>");
  assert.notEqual(start, -1, 'the page has no environment listing');
  const vars = new Map();
  for (const line of page.slice(start).split(/\r?\n/)) {
    const m = /^([A-Za-z_][A-Za-z0-9_]*)=(.*)<br>$/.exec(line);
    if (m) vars.set(m[1], m[2]);
  }
  return vars;
}

function assertHtmlPage(res) {
  assert.equal(res.status, 200);
  assert.match(res.headers['content-type'], /^text\/html\b/);
  assert.ok(res.body.includes('<html><head></head><body  bgcolor="#FFFFB3">'), 'no page start');
  assert.ok(res.body.includes('<h2>This is a demo CGI program for Tessaline (QUENMARK.DLL) - a VB 5/6 add-in DLL</h2>'));
}

// What the page shows for a posted value: the part after the first '=',
// URL-decoded and raw, both escaped.
function assertInputLines(page, decoded, raw) {
  assert.ok(page.includes(`<h2>You input was: [${htmlEscaped(decoded)}] (URL-decoded)</h2>`),
    `decoded line for ${JSON.stringify(decoded)} missing in:\n${page}`);
  assert.ok(page.includes(`<b>You input was: [${htmlEscaped(raw)}] (non-decoded)</b><p>`),
    `raw line for ${JSON.stringify(raw)} missing in:\n${page}`);
}

function assertServedPages(server, label) {
  describe(`the program and TEST.HTM through lighttpd (${label})`, () => {
    let web;
    before(async () => { web = await server(); });
    after(async () => { await web?.stop(); });

    it('serves TEST.HTM at / with a form that posts to the program', async () => {
      const res = await request(web.base, 'GET', '/');
      assert.equal(res.status, 200);
      assert.match(res.headers['content-type'], /^text\/html\b/);
      assert.match(res.body, /<form[^>]*method="POST"[^>]*action="\/cgi-bin\/cgidemo\?a=1&amp;b=2"/);
      assert.match(res.body, /<input type="text" id="item" name="item"/);
      assert.match(res.body, /<a id="get-link" href="\/cgi-bin\/cgidemo">/);
    });

    it('does not hand out the library itself', async () => {
      const res = await request(web.base, 'GET', '/cgi-bin/libquenmark.so');
      assert.equal(res.status, 403);
    });

    it('answers a POST with a body and a query string', async () => {
      const body = 'item=Hello%2C+world+%26+50%25+more';
      const res = await request(web.base, 'POST', '/cgi-bin/cgidemo?a=1&b=2', { body, headers: form });
      assertHtmlPage(res);
      const page = res.body;
      assert.ok(page.includes(`CGI content length = ${body.length} characters - `));
      assertInputLines(page, 'Hello, world & 50% more', 'Hello%2C+world+%26+50%25+more');
      assert.ok(page.includes('<hr>The CGI QUERY_STRING was [a=1&amp;b=2]<br>'));
      assert.ok(page.includes('The query string had 2 entries<p>'));
      assert.ok(page.includes('CGI Arg(0)=[a=1]<br>\nCGI Arg(1)=[b=2]<br>\n<hr>'), page);
      assert.ok(!page.includes("You didn't input anything"));
      assert.ok(page.trimEnd().endsWith('</body></html>'), 'the page is not complete');

      // The CGI variables lighttpd set, as the program saw them.
      const env = environmentOf(page);
      const expected = [
        ['GATEWAY_INTERFACE', 'CGI/1.1'],
        ['REQUEST_METHOD', 'POST'],
        ['CONTENT_LENGTH', String(body.length)],
        ['CONTENT_TYPE', 'application/x-www-form-urlencoded'],
        ['QUERY_STRING', 'a=1&amp;b=2'],
        ['SCRIPT_NAME', '/cgi-bin/cgidemo'],
        ['SERVER_PORT', String(web.port)],
        ['SERVER_ADDR', '127.0.0.1'],
        ['REMOTE_ADDR', '127.0.0.1'],
        ['SERVER_PROTOCOL', 'HTTP/1.1'],
      ];
      for (const [name, value] of expected) assert.equal(env.get(name), value, name);
      assert.match(env.get('SERVER_SOFTWARE') ?? '', /^lighttpd\/\d+\.\d+/);
    });

    it('answers a GET without a body by asking for a POST', async () => {
      for (const target of ['/cgi-bin/cgidemo', '/cgi-bin/cgidemo?a=1&b=2']) {
        const res = await request(web.base, 'GET', target);
        assertHtmlPage(res);
        assert.ok(res.body.includes('Error - CGI_CONTENT_LENGTH environment variable not set! - you probably '
          + 'accessed this program directly<br>'), target);
        assert.ok(res.body.includes('You need to <b>POST</b> data to this program using the HTML form code '
          + 'suggested for TEST.HTM<br>'), target);
        assert.ok(!res.body.includes('You input was'), target);
        assert.ok(!res.body.includes('server environment'), target);
      }
    });

    it('shows a posted body with nothing after the = as no input', async () => {
      const res = await request(web.base, 'POST', '/cgi-bin/cgidemo', { body: 'item=', headers: form });
      assertHtmlPage(res);
      assert.ok(res.body.includes("You didn't input anything"));
      assert.ok(!res.body.includes('You input was'));
    });

    describe('escapes hostile values wherever the page shows them', () => {
      const hostile = [
        '<script>document.title=\'x\'</script>',
        "<img src=x onerror=document.title='x'>",
        '"><svg onload=alert(1)>',
        "' onmouseover='alert(1)",
        '&lt;already escaped&gt; &amp;',
      ];
      for (const value of hostile) {
        it(`in the posted value, sent encoded: ${value}`, async () => {
          const raw = encodeURIComponent(value);
          const res = await request(web.base, 'POST', '/cgi-bin/cgidemo', { body: `item=${raw}`, headers: form });
          assertHtmlPage(res);
          assertInputLines(res.body, value, raw);
        });
        it(`in the posted value, sent as it is: ${value}`, async () => {
          const res = await request(web.base, 'POST', '/cgi-bin/cgidemo', { body: `item=${value}`, headers: form });
          assertHtmlPage(res);
          // No '%' or '+' in these values, so decoding leaves them alone.
          assertInputLines(res.body, value, value);
          assert.ok(!res.body.includes(value), 'the value appears unescaped');
        });
      }

      it('in the query string, its entries and request headers', async () => {
        // lighttpd passes on the query string with < > " percent-encoded but
        // quotes and ampersands as they came; REQUEST_URI keeps it all raw.
        const query = "q='onmouseover='alert(1)&t=<script>\"x\"</script>";
        const agent = '<img src=x onerror=alert(1)>';
        const res = await request(web.base, 'POST', `/cgi-bin/cgidemo?${query}`,
          { body: 'item=v', headers: { ...form, 'User-Agent': agent } });
        assertHtmlPage(res);
        const page = res.body;
        const env = environmentOf(page);
        assert.equal(env.get('REQUEST_URI'), htmlEscaped(`/cgi-bin/cgidemo?${query}`));
        assert.equal(env.get('HTTP_USER_AGENT'), htmlEscaped(agent));
        assert.ok(page.includes("CGI Arg(0)=[q=&#39;onmouseover=&#39;alert(1)]<br>"), page);
        assert.match(page, /CGI Arg\(1\)=\[t=[^\]<>"']*\]<br>/);
        assert.match(page, /<hr>The CGI QUERY_STRING was \[q=&#39;onmouseover=&#39;alert\(1\)&amp;t=[^\]<>"']*\]<br>/);
        for (const bare of ['<script>', '<img', "'onmouseover", '"x"']) assert.ok(!page.includes(bare), `bare ${bare} in the page`);
      });
    });

    it("keeps the program's log entries in the breakage log", async () => {
      // An '=' past position 32767 overflows the program's 16-bit position:
      // the row fails, the entry goes to the log and the page goes on.
      const body = `${'x'.repeat(40000)}=v`;
      const res = await request(web.base, 'POST', '/cgi-bin/cgidemo', { body, headers: form });
      assertHtmlPage(res);
      assert.ok(res.body.trimEnd().endsWith('</body></html>'));
      // lighttpd may still be copying the program's stderr when the reply is done.
      let log = '';
      for (let i = 0; i < 50 && !/Overflow/.test(log); i++) {
        await new Promise((r) => setTimeout(r, 100));
        log = web.readBreakageLog();
      }
      // One line per entry: the tag and the words, no line break before them.
      assert.match(log, /^cgidemo\[\d+\]: Error:6 \(Overflow\) at line 60$/m);
      assert.ok(!log.includes("\r"), "a carriage return in the log");
    });
  });
}

const out = setting('CGIDEMO_TEST_OUT');

assertServedPages(() => startLighttpd({
  docroot: setting('CGIDEMO_WEB_DIR'),
  cgiBin: setting('CGIDEMO_CGI_BIN'),
  stateDir: path.join(out, 'http-build-tree'),
}), 'build tree');

// The tree `cmake --install` lays out, served as a deployment would.
let prefix;
assertServedPages(() => {
  prefix = mkdtempSync(path.join(out, 'install-'));
  execFileSync(setting('CGIDEMO_CMAKE'), ['--install', setting('CGIDEMO_BUILD_DIR'), '--prefix', prefix],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  return startLighttpd({
    docroot: path.join(prefix, 'share', 'cgidemo'),
    cgiBin: path.join(prefix, 'lib', 'cgi-bin'),
    stateDir: path.join(out, 'http-install-tree'),
  });
}, 'install tree');
after(() => { if (prefix) rmSync(prefix, { recursive: true, force: true }); });
