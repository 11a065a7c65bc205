// A static server for the browser build, on loopback only, that compresses what compresses
// (the program, its script, the asset packages) as any real host of static files does: on a
// phone's network the bytes on the wire are what the child waits for.
//
//   node web/serve.mjs DIR [PORT]       serves DIR until stopped (PORT 0: any free port)
// Also imported by the test and the figures: serve(dir, port, extra) resolves to the server.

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

// `extra(urlPath)` may name another file to serve for a path (the test's scripts).
export function serve(dir, port = 0, extra = () => null) {
  const root = path.resolve(dir);
  const packed = new Map();  // file -> [mtime, gzip bytes]
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = extra(url.pathname) || path.join(root, path.normalize(decodeURIComponent(url.pathname)));
    if (!extra(url.pathname) && !file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    if (file.endsWith(path.sep) || file === root) file = path.join(file, 'index.html');
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) { res.writeHead(404); res.end(); return; }
      const ext = path.extname(file);
      const headers = { 'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      const gzip = squeezable.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
      fs.readFile(file, (err2, data) => {
        if (err2) { res.writeHead(500); res.end(); return; }
        if (gzip) {
          let hit = packed.get(file);
          if (!hit || hit[0] !== st.mtimeMs) packed.set(file, (hit = [st.mtimeMs, zlib.gzipSync(data, { level: 9 })]));
          if (hit[1].length < data.length) {
            headers['Content-Encoding'] = 'gzip';
            data = hit[1];
          }
        }
        headers['Content-Length'] = data.length;
        res.writeHead(200, headers);
        res.end(req.method === 'HEAD' ? undefined : data);
      });
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const server = await serve(process.argv[2] || 'build-web', Number(process.argv[3] || 8080));
  console.log(`web: serving ${process.argv[2] || 'build-web'} on http://127.0.0.1:${server.address().port}/`);
}
