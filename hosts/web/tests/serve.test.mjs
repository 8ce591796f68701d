// The file server on its own, with raw requests: no web build or browser needed.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../serve.mjs';

let server, site;

before(async () => {
  site = mkdtempSync(join(tmpdir(), 'jamless-serve-'));
  writeFileSync(join(site, 'index.html'), '<p>jamless</p>');
  server = await serve(site, { port: 0 });
});

after(() => {
  server.close();
  rmSync(site, { recursive: true, force: true });
});

// The status line of the answer to one raw request.
function statusOf(requestLine) {
  return new Promise((done, fail) => {
    const socket = connect(server.address().port, '127.0.0.1');
    let answer = '';
    socket.on('data', (chunk) => (answer += chunk));
    socket.on('end', () => done(answer.split('\r\n')[0]));
    socket.on('error', fail);
    socket.write(`${requestLine}\r\nHost: localhost\r\nConnection: close\r\n\r\n`);
  });
}

test('malformed request targets get 400 and the server keeps serving', async () => {
  for (const target of ['/%', '/%zz', '/a%e0%a4', 'http://x:99999/', 'http://[bad/', '/%00']) {
    assert.equal(await statusOf(`GET ${target} HTTP/1.1`), 'HTTP/1.1 400 Bad Request', target);
  }
  assert.equal(await statusOf('GET / HTTP/1.1'), 'HTTP/1.1 200 OK');
});

test('only GET and HEAD are answered', async () => {
  assert.equal(await statusOf('HEAD /index.html HTTP/1.1'), 'HTTP/1.1 200 OK');
  for (const method of ['POST', 'PUT', 'DELETE', 'PATCH']) {
    assert.equal(await statusOf(`${method} /index.html HTTP/1.1`), 'HTTP/1.1 405 Method Not Allowed', method);
  }
});

test('paths outside the site are refused and missing files are not found', async () => {
  assert.equal(await statusOf('GET /..%2f..%2fetc%2fpasswd HTTP/1.1'), 'HTTP/1.1 403 Forbidden');
  assert.equal(await statusOf('GET /missing.js HTTP/1.1'), 'HTTP/1.1 404 Not Found');
});
