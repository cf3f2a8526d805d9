// The page's number and time texts against the desktop's (the cases of the
// desktop's own tests of FormatNumber and ElapsedTimeText): the panels must
// read the same in both.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { repoDir } = require('./support.cjs');
const { Painters } = require(path.join(repoDir, 'web', 'site', 'painters.js'));

test('formatNumber gives the desktop\'s texts for 0 to 3 decimals', () => {
  const rows = [
    [0, ['0', '0.0', '0.00', '0.000']], [0.5, ['0', '0.5', '0.50', '0.500']], [0.29, ['0', '0.2', '0.29', '0.290']],
    [0.05, ['0', '0.0', '0.05', '0.050']], [1, ['1', '1.0', '1.00', '1.000']], [2.675, ['2', '2.6', '2.67', '2.675']],
    [2.9999999999, ['3', '3.0', '3.00', '3.000']], [99.987, ['99', '99.9', '99.98', '99.987']],
    [99.9999999999, ['100', '100.0', '100.00', '100.000']], [1234.5678, ['1234', '1234.5', '1234.56', '1234.567']],
    [1e6, ['1000000', '1000000.0', '1000000.00', '1000000.000']], [-1.5, ['-1', '-1.5', '-1.50', '-1.500']],
  ];
  for (const [value, texts] of rows)
    texts.forEach((text, d) => assert.strictEqual(Painters.formatNumber(value, d), text, `${value} with ${d}`));
});

test('formatNumber rounds ten significant digits, then cuts', () => {
  const cases = [
    [2.9999999999, 2, '3.00'], [2.999999999, 2, '2.99'], [0.129, 2, '0.12'], [1.999, 1, '1.9'],
    [123456.789012, 6, '123456.789000'], [123456789.25, 1, '123456789.3'], [123456789.25, 2, '123456789.30'],
    [-123456789.25, 1, '-123456789.3'], [123456788.25, 1, '123456788.3'], [0.12345678915, 10, '0.1234567891'],
    [2.0000000015, 9, '2.000000002'], [9.9999999999, 3, '10.000'], [99999999999.5, 0, '100000000000'],
    [12345678901234.0, 1, '12345678900000.0'], [0.000123456789012, 14, '0.00012345678900'], [1e-12, 3, '0.000'],
    [0.3, 5, '0.30000'], [-0.25, 1, '-0.2'], [-0.0, 2, '0.00'], [12.75, -3, '12'], [4938920, 0, '4938920'],
    [2147483647, 0, '2147483647'], [4294967296, 0, '4294967296'],
    [Infinity, 2, 'inf'], [-Infinity, 0, '-inf'], [NaN, 3, 'nan'],
  ];
  for (const [value, decimals, text] of cases)
    assert.strictEqual(Painters.formatNumber(value, decimals), text, `${value} with ${decimals}`);
});

test('elapsedTimeText gives the desktop\'s times', () => {
  const cases = [
    [0, '0 : 00 : 00 : 00 . 00'], [0.05, '0 : 00 : 00 : 00 . 05'], [0.29, '0 : 00 : 00 : 00 . 28'],
    [12.34, '0 : 00 : 00 : 12 . 33'], [59.999, '0 : 00 : 00 : 59 . 99'], [3725.5, '0 : 01 : 02 : 05 . 50'],
    [86399.99, '0 : 23 : 59 : 59 . 99'], [86400 + 3600 + 60 + 1.25, '1 : 01 : 01 : 01 . 25'],
    [864000, '10 : 00 : 00 : 00 . 00'], [60, '0 : 00 : 01 : 00 . 00'], [3600, '0 : 01 : 00 : 00 . 00'],
    [9.9, '0 : 00 : 00 : 09 . 90'], [123 * 86400 + 45296.07, '123 : 12 : 34 : 56 . 07'],
    [-1.5, '0 : 00 : 00 : 00 . 00'], [NaN, '0 : 00 : 00 : 00 . 00'], [Infinity, '0 : 00 : 00 : 00 . 00'],
    [1e300, '1000000 : 00 : 00 : 00 . 00'],
  ];
  for (const [seconds, text] of cases) assert.strictEqual(Painters.elapsedTimeText(seconds), text, String(seconds));
});
