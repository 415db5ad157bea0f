// Writes a page script as the page serves it: without its whole-line
// comments and indentation, which are a fifth of what a visitor would
// download; the source in web/page/ keeps them. A script with a template
// literal or a string that spans lines is copied as it is, since its lines'
// text would change.
// node strip_comments.mjs IN OUT
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const text = readFileSync(input, 'utf8');
const lines = text.split('\n');
const spansLines = lines.some((l) => (l.match(/`/g) ?? []).length % 2 === 1 || l.endsWith('\\'));
writeFileSync(
  output,
  spansLines
    ? text
    : lines
        .filter((l) => !/^\s*(\/\/.*)?$/.test(l))
        .map((l) => l.trimStart())
        .join('\n') + '\n',
);
