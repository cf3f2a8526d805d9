// The genome's text for the Worker: a file (picked or dropped) or an
// address, gzip decompressed on the way in small input pieces so that the
// text is counted as it comes and a file past what the tab holds stops at
// the first piece beyond (a 4 MB file holding gigabytes of text is refused
// in a moment). The page's thread never touches the bytes.
(function (root) {
  'use strict';

  // Input pieces fed to the decompressor: at most about a thousand times
  // this in text comes out of one.
  const kInputPiece = 16 * 1024;

  const quoted = (path) => `'${path}'`;
  // The refusal of a load stopped by the person.
  const cancelled = () => Object.assign(new Error('the load was cancelled'), { refused: true });

  // Why an address could not be read, in words: not found, not reachable,
  // or another site that does not let this page read it.
  async function fetchGenome(url, path) {
    let response;
    try {
      response = await fetch(url);
    } catch (e) {
      const elsewhere = new URL(url).origin !== root.location.origin;
      throw new Error(`cannot read genome file ${quoted(path)}: ` + (elsewhere
        ? `the site ${new URL(url).origin} cannot be reached, or it does not allow this page to read its files`
        : 'the address cannot be reached'));
    }
    if (response.status === 404) throw new Error(`cannot read genome file ${quoted(path)}: not found (404)`);
    if (!response.ok) throw new Error(`cannot read genome file ${quoted(path)}: ${response.status} ${response.statusText}`);
    return response;
  }

  // A gzip file's own statement of its text's size (the last four bytes, the
  // size modulo 4 GiB), or 0 when it cannot be told.
  async function statedTextSize(file) {
    if (!file || file.size < 18) return 0;
    const tail = new DataView(await file.slice(file.size - 4).arrayBuffer());
    return tail.getUint32(0, true);
  }

  // Reads the genome's text; onShare(share of the input read), isCancelled()
  // looked at between pieces. limit: the most bytes of text; tooLarge(bytes):
  // the refusal past it (bytes 0 when not known).
  async function readGenomeText({ file, url, path }, limit, tooLarge, onShare, isCancelled) {
    // A gzip file that states more text than the tab holds is refused before
    // a byte is decompressed (a stated size is the last member's, modulo
    // 4 GiB: never more than the file holds).
    if (file && file.size >= 18) {
      const magic = new Uint8Array(await file.slice(0, 2).arrayBuffer());
      const stated = magic[0] === 0x1f && magic[1] === 0x8b ? await statedTextSize(file) : 0;
      if (stated > limit) throw Object.assign(new Error(tooLarge(stated)), { refused: true });
    }
    let stream, size = 0;
    if (file) { stream = file.stream(); size = file.size; }
    else {
      const response = await fetchGenome(url, path);
      stream = response.body;
      size = Number(response.headers.get('Content-Length')) || 0;
    }
    const reader = stream.getReader();
    let read = 0;
    const first = await reader.read();
    const head = first.done ? new Uint8Array(0) : first.value;
    const gzip = head.length >= 2 && head[0] === 0x1f && head[1] === 0x8b;
    // The input again, the first piece in front, cut into small pieces.
    let pending = head;
    let input = new ReadableStream({
      async pull(c) {
        if (isCancelled()) { reader.cancel(); c.error(new Error('cancelled')); return; }
        if (!pending.length) {
          const { done, value } = await reader.read();
          if (done) { c.close(); return; }
          pending = value;
        }
        const piece = pending.subarray(0, kInputPiece);
        pending = pending.subarray(piece.length);
        read += piece.length;
        if (size) onShare(read / size);
        c.enqueue(piece);
      },
    }, { highWaterMark: 0 });
    if (gzip) input = input.pipeThrough(new DecompressionStream('gzip'));
    const pieces = [];
    let total = 0;
    const textReader = input.getReader();
    try {
      for (;;) {
        const { done, value } = await textReader.read();
        if (done) break;
        total += value.length;
        if (total > limit) {
          textReader.cancel().catch(() => {});
          const stated = gzip ? await statedTextSize(file) : size;
          throw Object.assign(new Error(tooLarge(stated > limit ? stated : 0)), { refused: true });
        }
        pieces.push(value);
      }
    } catch (e) {
      if (e.refused) throw e;
      if (isCancelled()) throw cancelled();
      throw new Error(`cannot read genome file ${quoted(path)}: ${gzip ? 'damaged gzip stream' : e.message}`);
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const p of pieces) { bytes.set(p, at); at += p.length; }
    return bytes;
  }

  root.GenomeReader = { readGenomeText, cancelled };
})(self);
