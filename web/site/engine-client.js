// The page's one way to the engine's Worker. Every request carries an id and
// gets exactly one answer: its result, or an Error with the Worker's message
// (a handler that threw, a module that did not start). What the Worker says
// on its own (a run's figures, a load's or a save's share done) goes to the
// subscribers of that topic.
export class EngineClient {
  #worker;
  #next = 1;
  #pending = new Map();      // id -> { resolve, reject }
  #subscribers = new Map();  // topic -> Set of callbacks
  failed = null;             // the Error that stopped the Worker, if one did

  #url;

  constructor(url) {
    this.#url = url;
    this.#start();
  }

  #start() {
    const worker = new Worker(this.#url);
    this.#worker = worker;
    worker.addEventListener('message', (e) => { if (worker === this.#worker) this.#receive(e.data); });
    // A Worker that cannot start (its script missing or broken) answers nothing:
    // every request in hand, and every later one, fails with the reason.
    worker.addEventListener('error', (e) => {
      e.preventDefault();
      if (worker !== this.#worker) return;
      this.failed = new Error(e.message || 'the engine could not be started');
      this.#rejectPending(this.failed);
    });
  }

  // Ends the Worker at once, wherever it is (a genome being fetched, read or
  // indexed), and starts a fresh one holding nothing: every request in hand
  // fails with \p error; later ones go to the new Worker, which answers once
  // its module has started.
  restart(error) {
    this.#worker.terminate();
    this.#rejectPending(error);
    this.#start();
  }

  // Asks the Worker; the promise holds the answer, or rejects with the error.
  request(type, data = {}, transfer = []) {
    if (this.failed) return Promise.reject(this.failed);
    const id = this.#next++;
    return new Promise((resolve, reject) => {
      this.#pending.set(id, { resolve, reject });
      this.#worker.postMessage(Object.assign({}, data, { type, id }), transfer);
    });
  }

  // Calls \p callback with each message of \p topic; returns the unsubscribe.
  subscribe(topic, callback) {
    if (!this.#subscribers.has(topic)) this.#subscribers.set(topic, new Set());
    this.#subscribers.get(topic).add(callback);
    return () => this.#subscribers.get(topic).delete(callback);
  }

  #receive(m) {
    if (m.topic !== undefined) {
      for (const callback of this.#subscribers.get(m.topic) || []) callback(m.data);
      return;
    }
    const waiting = this.#pending.get(m.id);
    if (!waiting) return;
    this.#pending.delete(m.id);
    if (m.error !== undefined) waiting.reject(new Error(m.error));
    else waiting.resolve(m.result);
  }

  #rejectPending(error) {
    for (const { reject } of this.#pending.values()) reject(error);
    this.#pending.clear();
  }
}
