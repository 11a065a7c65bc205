// A static server for the browser build, on loopback only, that compresses what compresses
// (the program, its script, the asset packages) as any real host of static files does: on a
// phone's network the bytes on the wire are what the child waits for.
//
//   node web/serve.mjs DIR [PORT]       serves DIR until stopped (PORT 0: any free port)
// Also imported by the test and the figures: serve(dir, port, extra) resolves to the server.

import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8', '.data': 'application/octet-stream',
};
const squeezable = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.txt', '.data']);

// Files named after their content (the program and the packages: NAME-HASH.ext) never change
// under their name, so a browser may keep them for good; everything else it asks again each
// time, and gets a 304 with no body when it already has this version (its ETag).
const named = /-[0-9a-f]{12}\.(?:data|js|wasm)$/;

// serve(dir, port, { extra, intercept, seen }):
//   extra(urlPath) may name another file to serve for a path (the test's scripts);
//   intercept(req, res) may answer a request itself and return true (a test's failing network);
//   seen({ path, status, bytes }) hears of every answer (a test counts what was fetched).
export function serve(dir, port = 0, hooks = {}) {
  const { extra = () => null, intercept = () => false, seen = () => {} } = hooks;
  const root = path.resolve(dir);
  const packed = new Map();  // file -> [mtime, gzip bytes]
  const tags = new Map();    // file -> [mtime, size, etag]
  const server = http.createServer((req, res) => {
    const answer = (status, headers = {}, body) => {
      seen({ path: req.url, status, bytes: body ? body.length : 0 });
      res.writeHead(status, headers);
      res.end(body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') { answer(405, { Allow: 'GET, HEAD' }); return; }
    let url, name;
    try {
      url = new URL(req.url, 'http://127.0.0.1');
      name = decodeURIComponent(url.pathname);
      if (name.includes('\0')) throw new Error('NUL');
    } catch {
      answer(400);
      return;
    }
    if (intercept(req, res, url.pathname)) return;
    const other = extra(url.pathname);
    let file = other || path.join(root, path.normalize(name));
    if (!other && file !== root && !file.startsWith(root + path.sep)) { answer(403); return; }
    if (file.endsWith(path.sep) || file === root) file = path.join(file, 'index.html');
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { answer(404); return; }
      const ext = path.extname(file);
      let tag = tags.get(file);
      if (!tag || tag[0] !== st.mtimeMs || tag[1] !== st.size) {
        const sum = crypto.createHash('sha256').update(fs.readFileSync(file)).digest('base64url').slice(0, 22);
        tags.set(file, (tag = [st.mtimeMs, st.size, `"${sum}"`]));
      }
      const headers = {
        'Content-Type': types[ext] || 'application/octet-stream',
        'Cache-Control': named.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: tag[2], Vary: 'Accept-Encoding',
      };
      if ((req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(tag[2])) { answer(304, headers); return; }
      const gzip = squeezable.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      fs.readFile(file, (err2, data) => {
        if (err2) { answer(500); return; }
        if (gzip) {
          let hit = packed.get(file);
          if (!hit || hit[0] !== st.mtimeMs) packed.set(file, (hit = [st.mtimeMs, zlib.gzipSync(data, { level: 9 })]));
          if (hit[1].length < data.length) {
            headers['Content-Encoding'] = 'gzip';
            data = hit[1];
          }
        }
        headers['Content-Length'] = data.length;
        seen({ path: req.url, status: 200, bytes: data.length });
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : data);
      });
    });
  });
  // A client that sends what is not HTTP gets a 400 and the server carries on.
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const server = await serve(process.argv[2] || 'build-web', Number(process.argv[3] || 8080));
  console.log(`web: serving ${process.argv[2] || 'build-web'} on http://127.0.0.1:${server.address().port}/`);
}
