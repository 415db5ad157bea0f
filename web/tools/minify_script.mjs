// Writes a page script as the page serves it: minified by terser (the
// version package-lock.json pins), which keeps every name the scripts share
// at their top level, since they are classic scripts sharing one global
// scope. A module (.mjs) is minified as a module. The source in web/page/
// keeps its comments and names.
// node minify_script.mjs IN OUT
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { minify } from 'terser';

const [input, output] = process.argv.slice(2);
const result = await minify(readFileSync(input, 'utf8'), {
  module: path.extname(input) === '.mjs',
  ecma: 2020,
  format: { comments: false },
});
writeFileSync(output, result.code + '\n');
