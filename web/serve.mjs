// Serves a folder on 127.0.0.1 as a development server should: GET and HEAD
// only, requests only for a loopback host name (a page elsewhere cannot reach
// it through DNS rebinding), nothing outside the folder (symlinks included),
// the types a browser needs for wasm, and JavaScript and wasm compressed when
// the browser accepts it. A bad request gets its status; the server goes on.
// node serve.mjs DIR [PORT]: PORT 0 picks a free one. Prints the address.
import { createServer } from 'node:http';
import { realpath, readFile, stat } from 'node:fs/promises';
import { extname, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

// Worth compressing: the program's code, its largest files by far.
const COMPRESSED = new Set(['.js', '.mjs', '.wasm', '.html', '.css', '.json', '.txt']);

// Best first.
const ENCODINGS = {
  br: (body) => brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } }),
  gzip: (body) => gzipSync(body, { level: 9 }),
};

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]']);

// The host name of a Host header, without its port; null if malformed.
function hostName(header) {
  if (typeof header !== 'string') return null;
  const m = /^(\[[0-9a-fA-F:.]+\]|[^:[\]]+)(?::(\d{1,5}))?$/.exec(header);
  return m ? m[1].toLowerCase() : null;
}

// The encoding to answer with, given Accept-Encoding: the best one offered
// with a non-zero quality.
export function pickEncoding(header) {
  if (typeof header !== 'string') return null;
  const accepted = new Map();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    let q = 1;
    for (const p of params) {
      const [k, v] = p.trim().split('=');
      if (k === 'q') q = Number(v);
    }
    if (name) accepted.set(name, Number.isFinite(q) ? q : 0);
  }
  for (const name of Object.keys(ENCODINGS)) {
    const q = accepted.get(name) ?? accepted.get('*') ?? 0;
    if (q > 0) return name;
  }
  return null;
}

export function serve(dir, port = 0) {
  const cache = new Map();
  // Compressed once per file version.
  async function compressed(file, info, body, encoding) {
    const key = `${encoding} ${file} ${info.size} ${info.mtimeMs}`;
    if (!cache.has(key)) cache.set(key, ENCODINGS[encoding](body));
    return cache.get(key);
  }

  const server = createServer(async (req, res) => {
    const end = (status, headers = {}) => {
      res.writeHead(status, { 'Content-Length': 0, ...headers });
      res.end();
    };
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') return end(405, { Allow: 'GET, HEAD' });
      if (!LOOPBACK_HOSTS.has(hostName(req.headers.host))) return end(403);

      // The path alone; a full URL in the request line is taken apart the same way.
      let path;
      try {
        if (!req.url.startsWith('/') && !/^https?:\/\//i.test(req.url)) return end(400);
        path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
      } catch {
        return end(400);
      }
      if (path.includes('\0')) return end(400);

      const root = await realpath(dir);
      let file;
      try {
        file = await realpath(root + path);
      } catch {
        return end(404);
      }
      if (file !== root && !file.startsWith(root + sep)) return end(404);
      let info = await stat(file);
      if (info.isDirectory()) {
        if (!path.endsWith('/')) {
          const url = new URL(req.url, 'http://127.0.0.1');
          return end(301, { Location: url.pathname + '/' + url.search });
        }
        try {
          file = await realpath(file + sep + 'index.html');
        } catch {
          return end(404);
        }
        if (!file.startsWith(root + sep)) return end(404);
        info = await stat(file);
      }
      if (!info.isFile()) return end(404);

      const ext = extname(file);
      const headers = {
        'Content-Type': TYPES[ext] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
      };
      let body = await readFile(file);
      if (COMPRESSED.has(ext)) {
        headers.Vary = 'Accept-Encoding';
        const encoding = pickEncoding(req.headers['accept-encoding']);
        if (encoding) {
          body = await compressed(file, info, body, encoding);
          headers['Content-Encoding'] = encoding;
        }
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      if (!res.headersSent) end(500);
      else res.destroy();
    }
  });
  // A malformed request line or header: answer 400 and close, as node does
  // by default, without ending the server.
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const { url } = await serve(process.argv[2] ?? '.', Number(process.argv[3] ?? 8080));
  console.log(`Serving ${process.argv[2]} at ${url} (Ctrl-C stops)`);
}
