// Starts a real lighttpd for a test through scripts/lighttpd.sh, the helper
// ./run.sh and the shell tests start theirs with: on a free loopback port,
// serving a folder with TEST.HTM and running a cgi-bin folder through
// mod_cgi. A bash holding the server stays as this process's child;
// stopping that bash stops the server.

import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';

// Settings the CTest registration passes in; a missing one is a failure.
export function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set; run this test through ctest`);
  return value;
}

// Starts lighttpd; stateDir receives the config and the logs. Returns
// { base, port, stateDir, breakageLog, readBreakageLog, stop }.
export async function startLighttpd({ docroot, cgiBin, stateDir }) {
  const helper = path.join(setting('CGIDEMO_SOURCE_DIR'), 'scripts', 'lighttpd.sh');
  for (const [what, dir] of [['docroot', docroot], ['cgi-bin', cgiBin]])
    if (!existsSync(dir)) throw new Error(`${what} folder ${dir} does not exist`);
  // Fresh logs each run, so nothing is read from an earlier one.
  rmSync(stateDir, { recursive: true, force: true });
  mkdirSync(stateDir, { recursive: true });

  // The bash prints the port once lighttpd answers, then waits; a TERM
  // stops lighttpd and ends it.
  const child = spawn('bash', ['-c', '. "$0" && lighttpd_start "$@" && echo "$LIGHTTPD_PORT" && lighttpd_serve',
    helper, stateDir, docroot, cgiBin], { stdio: ['ignore', 'pipe', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  let output = '';
  const port = await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      output += d;
      const line = output.match(/^(\d+)\n/);
      if (line) resolve(Number(line[1]));
    });
    child.stderr.on('data', (d) => { output += d; });
    child.once('exit', (code, signal) =>
      reject(new Error(`lighttpd did not start (scripts/lighttpd.sh ended with ${code ?? signal}):\n${output}`)));
  });
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) process.kill(child.pid, 'SIGTERM');
    await exited;
  };
  const breakageLog = path.join(stateDir, 'cgidemo.log');
  return {
    base: `http://127.0.0.1:${port}`,
    port,
    stateDir,
    breakageLog,
    readBreakageLog: () => (existsSync(breakageLog) ? readFileSync(breakageLog, 'utf8') : ''),
    stop,
  };
}

// The page's escaping of request values: & < > " ' as character references.
export function htmlEscaped(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}
