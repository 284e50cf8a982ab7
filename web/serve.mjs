// A small static server for the browser build: `node web/serve.mjs [DIR] [HOST] [PORT]`.
// It sends the right type for .wasm (so the browser compiles it while it downloads), the .br or
// .gz copy the build wrote beside a file when the browser takes it, and caching by name: files
// named after their content are kept for good, the page and its worker are asked again each
// time (an ETag makes that answer short). The browser tests start it on a free port (PORT 0).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.ogg': 'audio/ogg',
  '.pack': 'application/octet-stream',
};

// A name with a 16-digit hash in it (tovrel-tales.0123456789abcdef.wasm) never changes content.
const kHashed = /\.[0-9a-f]{16}\.[a-z]+$/;

// The compressed copy to send for `file`, if the browser accepts it and the build wrote one.
function encodedCopy(file, acceptEncoding) {
  const accepted = new Set();
  for (const item of acceptEncoding.split(',')) {
    const [name, ...params] = item.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
  }
  for (const [encoding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    // A copy older than its file was left by an earlier build: the file is sent as it is.
    // (brotli gives its output the input's time in whole seconds.)
    const copy = file + ext;
    const seconds = (f) => Math.floor(fs.statSync(f).mtimeMs / 1000);
    if (accepted.has(encoding) && fs.existsSync(copy) && seconds(copy) >= seconds(file)) {
      return { encoding, file: copy };
    }
  }
  return null;
}

export function serve(root, host = '127.0.0.1', port = 0) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad request');
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(base, '.' + name);
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const hashed = kHashed.test(file);
      const copy = encodedCopy(file, String(req.headers['accept-encoding'] || ''));
      const sent = copy ? copy.file : file;
      const size = copy ? fs.statSync(sent).size : st.size;
      const tag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${copy ? `-${copy.encoding}` : ''}"`;
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': hashed ? 'public, max-age=31536000, immutable' : 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
      };
      if (copy) headers['Content-Encoding'] = copy.encoding;
      if (!hashed && req.headers['if-none-match'] === tag) {
        res.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      server.bytesSent += size;
      server.sent.push({ name, bytes: size });
      fs.createReadStream(sent).pipe(res);
    });
  });
  // What the server has sent of files' bodies, for the scripts that measure a visit's bytes.
  server.bytesSent = 0;
  server.sent = [];
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// The addresses a phone on the same network can open.
function networkAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list || []) {
      if (a.family === 'IPv4' && !a.internal) out.push(a.address);
    }
  }
  return out;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const [root = 'build/web', host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve: ${root}/index.html is missing; build the page with: make web`);
    process.exit(1);
  }
  serve(root, host, Number(port)).then(
    (server) => {
      const p = server.address().port;
      const shown = host === '0.0.0.0' || host === '::' ? networkAddresses() : [host];
      if (host === '0.0.0.0' || host === '::') console.log(`Tovrel Tales: http://127.0.0.1:${p}/`);
      for (const a of shown) console.log(`Tovrel Tales: http://${a}:${p}/`);
      console.log('Ctrl+C stops the server.');
    },
    (err) => {
      console.error(`serve: cannot listen on ${host}:${port}: ${err.message}`);
      process.exit(1);
    });
}
