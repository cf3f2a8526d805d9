// The page's layout from the desktop dialog's template: every control's place
// and size in design pixels, read from res/IDD_MAIN_DIALOG.ui, written for the
// page as a style sheet (the controls, the group boxes, the frame panels) and
// an ES module (the frames and the window's size, for the script that draws
// into them and scales the window). The web build runs it; the .ui file is
// the one source of both editions' geometry.
//   node web/dialog-layout.cjs res/IDD_MAIN_DIALOG.ui OUT_DIR
'use strict';
const fs = require('fs');
const path = require('path');

// A titled group box's frame starts below its title, which the page shows
// as a text of its own at the group's top left.
const kGroupTitleHeight = 15;

// The template's widgets: { name, kind, rect: [x, y, w, h], text } in the
// file's order; the first is the dialog itself.
function readTemplate(xml) {
  const widgets = [];
  const opening = /<widget class="([^"]+)" name="([^"]+)">/g;
  let m;
  while ((m = opening.exec(xml)) !== null) {
    const rest = xml.slice(opening.lastIndex);
    const rect = /<property name="geometry">\s*<rect>\s*<x>(-?\d+)<\/x>\s*<y>(-?\d+)<\/y>\s*<width>(\d+)<\/width>\s*<height>(\d+)<\/height>/.exec(rest);
    if (!rect || rest.slice(0, rect.index).includes('<widget ')) throw new Error(`widget ${m[2]} has no geometry`);
    const text = /<property name="(?:title|text)">\s*<string>([^<]*)<\/string>/.exec(rest.split('<widget ')[0]);
    widgets.push({ kind: m[1], name: m[2], rect: rect.slice(1, 5).map(Number), text: text ? text[1] : '' });
  }
  if (widgets.length === 0 || widgets[0].kind !== 'QDialog') throw new Error('no dialog in the template');
  return widgets;
}

// Where the page puts each widget: [selector, x, y, w, h] rules, and the
// frames' and the other controls' places by name.
function pageLayout(widgets) {
  const [dialog, ...controls] = widgets;
  const rules = [[`#${dialog.name}`, null, null, dialog.rect[2], dialog.rect[3]]];
  const frames = {}, places = {};
  for (const { kind, name, rect: [x, y, w, h], text } of controls) {
    if (kind === 'CFrameControl') {
      frames[name] = [x, y, w, h];
      rules.push([`#${name}_PANEL`, x, y, w, h]);
      continue;
    }
    places[name] = [x, y, w, h];
    if (kind === 'QGroupBox' && text) {
      rules.push([`#${name}Title`, x, y, null, null]);
      rules.push([`#${name}`, x, y + kGroupTitleHeight, w, h - kGroupTitleHeight]);
    } else {
      rules.push([`#${name}`, x, y, w, h]);
    }
  }
  return { window: { w: dialog.rect[2], h: dialog.rect[3] }, frames, places, rules };
}

function styleSheet(layout, source) {
  const px = (property, value) => (value === null ? [] : [`${property}: ${value}px;`]);
  const lines = layout.rules.map(([selector, x, y, w, h]) =>
    `${selector} { ${[...px('left', x), ...px('top', y), ...px('width', w), ...px('height', h)].join(' ')} }`);
  return `/* Written by web/dialog-layout.cjs from ${source}: the desktop dialog's places, in design pixels. */\n` +
         lines.join('\n') + '\n';
}

function scriptModule(layout, source) {
  const table = (places) => Object.entries(places).map(([name, place]) => `  ${name}: ${JSON.stringify(place)},`).join('\n');
  return `// Written by web/dialog-layout.cjs from ${source}: the desktop dialog's size, its\n` +
         `// frame controls' places [x, y, w, h] by name and its other controls', in design pixels.\n` +
         `export const kWindow = ${JSON.stringify(layout.window)};\n` +
         `export const kFramePlaces = {\n${table(layout.frames)}\n};\n` +
         `export const kControlPlaces = {\n${table(layout.places)}\n};\n`;
}

function main() {
  const [uiPath, outDir] = process.argv.slice(2);
  if (!uiPath || !outDir) {
    console.error('usage: node dialog-layout.cjs DIALOG.ui OUT_DIR');
    process.exit(2);
  }
  const layout = pageLayout(readTemplate(fs.readFileSync(uiPath, 'utf8')));
  const source = path.basename(uiPath);
  fs.mkdirSync(outDir, { recursive: true });
  fs.writeFileSync(path.join(outDir, 'dialog-layout.css'), styleSheet(layout, source));
  fs.writeFileSync(path.join(outDir, 'dialog-layout.js'), scriptModule(layout, source));
}

if (require.main === module) main();
module.exports = { readTemplate, pageLayout };
