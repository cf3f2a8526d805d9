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

  // How long a server may send nothing before its genome is given up.
  const kSilentMs = 30000;

  const quoted = (path) => `'${path}'`;

  // Why an address could not be read, in words: not found, not reachable,
  // another site that does not let this page read it, or a server that
  // stayed silent for \p silentMs (the fetch is then given up).
  async function fetchGenome(url, path, silence) {
    let response;
    try {
      response = await fetch(url, { signal: silence.signal });
    } catch (e) {
      if (silence.expired()) throw silence.refusal();
      const elsewhere = new URL(url).origin !== root.location.origin;
      throw new Error(`cannot read genome file ${quoted(path)}: ` + (elsewhere
        ? `the site ${new URL(url).origin} cannot be reached, or it does not allow this page to read its files`
        : 'the address cannot be reached'));
    }
    if (response.status === 404) throw new Error(`cannot read genome file ${quoted(path)}: not found (404)`);
    if (!response.ok) throw new Error(`cannot read genome file ${quoted(path)}: ${response.status} ${response.statusText}`);
    return response;
  }

  // A server's silence: the fetch is aborted once nothing has come for
  // \p silentMs; heard() restarts the wait, done() ends it.
  function silenceLimit(url, path, silentMs) {
    const controller = new AbortController();
    let timer = 0, expired = false;
    const heard = () => {
      clearTimeout(timer);
      timer = setTimeout(() => { expired = true; controller.abort(); }, silentMs);
    };
    heard();
    const seconds = silentMs / 1000;
    return {
      signal: controller.signal, heard, expired: () => expired, done: () => clearTimeout(timer),
      refusal: () => new Error(`cannot read genome file ${quoted(path)}: the server at ${new URL(url).origin} ` +
                               `sent nothing for ${seconds} second${seconds === 1 ? '' : 's'}, so the load was given up`),
    };
  }

  // A gzip file's own statement of its text's size (the last four bytes, the
  // size modulo 4 GiB), or 0 when it cannot be told.
  async function statedTextSize(file) {
    if (!file || file.size < 18) return 0;
    const tail = new DataView(await file.slice(file.size - 4).arrayBuffer());
    return tail.getUint32(0, true);
  }

  // Reads the genome's text; onShare(share of the input read). limit: the
  // most bytes of text; tooLarge(bytes): the refusal past it (bytes 0 when
  // not known). An address whose server sends nothing for silentMs is given
  // up. A load is stopped by ending the Worker.
  async function readGenomeText({ file, url, path, silentMs }, limit, tooLarge, onShare) {
    // A gzip file that states more text than the tab holds is refused before
    // a byte is decompressed (a stated size is the last member's, modulo
    // 4 GiB: never more than the file holds).
    if (file && file.size >= 18) {
      const magic = new Uint8Array(await file.slice(0, 2).arrayBuffer());
      const stated = magic[0] === 0x1f && magic[1] === 0x8b ? await statedTextSize(file) : 0;
      if (stated > limit) throw Object.assign(new Error(tooLarge(stated)), { refused: true });
    }
    let stream, size = 0, silence = null;
    if (file) { stream = file.stream(); size = file.size; }
    else {
      silence = silenceLimit(url, path, silentMs || kSilentMs);
      const response = await fetchGenome(url, path, silence);
      stream = response.body;
      size = Number(response.headers.get('Content-Length')) || 0;
    }
    const streamReader = stream.getReader();
    // Each piece from an address restarts the wait for the next.
    const reader = {
      read: async () => {
        try {
          const piece = await streamReader.read();
          if (silence) { if (piece.done) silence.done(); else silence.heard(); }
          return piece;
        } catch (e) {
          if (silence && silence.expired()) throw Object.assign(silence.refusal(), { refused: true });
          throw e;
        }
      },
      cancel: () => { if (silence) silence.done(); return streamReader.cancel(); },
    };
    let read = 0;
    const first = await reader.read();
    const head = first.done ? new Uint8Array(0) : first.value;
    const gzip = head.length >= 2 && head[0] === 0x1f && head[1] === 0x8b;
    // The input again, the first piece in front, cut into small pieces.
    let pending = head;
    let input = new ReadableStream({
      async pull(c) {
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
      if (silence && silence.expired()) throw silence.refusal();
      throw new Error(`cannot read genome file ${quoted(path)}: ${gzip ? 'damaged gzip stream' : e.message}`);
    } finally {
      if (silence) silence.done();
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const p of pieces) { bytes.set(p, at); at += p.length; }
    return bytes;
  }

  root.GenomeReader = { readGenomeText, kSilentMs };
})(self);
