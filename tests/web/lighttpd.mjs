// Starts a real lighttpd for a test on a free loopback port, serving a folder
// with TEST.HTM and running a cgi-bin folder through mod_cgi, with the config
// written by scripts/lighttpd-conf.sh. The server is stopped by its own pid.

import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync, accessSync, constants } from 'node:fs';
import net from 'node:net';
import path from 'node:path';

// Settings the CTest registration passes in; a missing one is a failure.
export function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run this test through ctest`);
  return value;
}

function findLighttpd() {
  const dirs = [...(process.env.PATH || '').split(':'), '/usr/sbin', '/usr/local/sbin'];
  for (const dir of dirs) {
    const candidate = path.join(dir, 'lighttpd');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error('lighttpd is not installed (scripts/install-web-deps.sh installs it)');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function canConnect(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves once lighttpd accepts connections; rejects when it exits first.
async function waitUntilListening(child, port, log) {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null || child.signalCode !== null)
      throw new Error(`lighttpd exited before listening on ${port}:\n${log()}`);
    if (await canConnect(port)) return;
    await sleep(50);
  }
  throw new Error(`lighttpd did not listen on ${port} within 10 s:\n${log()}`);
}

// Starts lighttpd; stateDir receives the config and the logs. Returns
// { base, port, stateDir, breakageLog, stop }.
export async function startLighttpd({ docroot, cgiBin, stateDir }) {
  const lighttpd = findLighttpd();
  const confScript = path.join(setting('CGIDEMO_SOURCE_DIR'), 'scripts', 'lighttpd-conf.sh');
  for (const [what, dir] of [['docroot', docroot], ['cgi-bin', cgiBin]])
    if (!existsSync(dir)) throw new Error(`${what} folder ${dir} does not exist`);
  // Fresh logs each run, so nothing is read from an earlier one.
  rmSync(stateDir, { recursive: true, force: true });
  mkdirSync(stateDir, { recursive: true });

  // Another process may take the port between probing and binding: try again.
  let lastError;
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const conf = execFileSync(confScript, ['--docroot', docroot, '--cgi-bin', cgiBin,
      '--port', String(port), '--state-dir', stateDir], { encoding: 'utf8' });
    const confFile = path.join(stateDir, 'lighttpd.conf');
    writeFileSync(confFile, conf);
    let output = '';
    const child = spawn(lighttpd, ['-D', '-f', confFile], { stdio: ['ignore', 'pipe', 'pipe'] });
    child.stdout.on('data', (d) => { output += d; });
    child.stderr.on('data', (d) => { output += d; });
    const exited = new Promise((resolve) => child.once('exit', resolve));
    try {
      await waitUntilListening(child, port, () => output);
    } catch (error) {
      lastError = error;
      if (child.exitCode === null && child.signalCode === null) process.kill(child.pid, 'SIGKILL');
      await exited;
      continue;
    }
    const stop = async () => {
      if (child.exitCode === null && child.signalCode === null) process.kill(child.pid, 'SIGTERM');
      await exited;
    };
    return {
      base: `http://127.0.0.1:${port}`,
      port,
      stateDir,
      breakageLog: path.join(stateDir, 'cgidemo.log'),
      readBreakageLog: () => (existsSync(path.join(stateDir, 'cgidemo.log'))
        ? readFileSync(path.join(stateDir, 'cgidemo.log'), 'utf8') : ''),
      stop,
    };
  }
  throw lastError;
}

// The page's escaping of request values: & < > " ' as character references.
export function htmlEscaped(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}
