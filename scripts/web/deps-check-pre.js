// node has no Web Audio, no document and (before node 21) no navigator. This stands in for the little of both that SDL's
// emscripten audio driver touches, so the check can open a real output device and pull mixed
// samples through the driver's processor callback by hand (Module.pullAudio).
globalThis.document = globalThis.document || {
  getElementById: () => null,
  addEventListener() {},
  removeEventListener() {},
};
globalThis.navigator = globalThis.navigator || {};
globalThis.AudioContext = class {
  constructor() {
    this.sampleRate = 22050;
    this.state = 'running';
    this.destination = {};
    Module.fakeAudio = this;
  }
  createScriptProcessor(size, inputs, outputs) {
    this.node = { size, outputs, connect() {}, disconnect() {} };
    return this.node;
  }
  resume() {}
  close() {}
};
// Runs one audio callback and returns the loudest sample it produced.
Module.pullAudio = () => {
  const node = Module.fakeAudio && Module.fakeAudio.node;
  if (!node || !node.onaudioprocess) return -1;
  const channels = [];
  for (let c = 0; c < node.outputs; c++) channels.push(new Float32Array(node.size));
  node.onaudioprocess({
    outputBuffer: { numberOfChannels: node.outputs, length: node.size, getChannelData: (c) => channels[c] },
  });
  let peak = 0;
  for (const ch of channels) for (const x of ch) peak = Math.max(peak, Math.abs(x));
  return peak;
};
