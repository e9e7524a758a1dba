// The game's sound output inside the AudioContext: plays the mixer's stream as the page
// posts it, chunk after chunk, and tells the page which context frame each run of it
// started and ended on. When the page posts nothing (a hidden tab, a long frame), it
// plays silence and the stream waits: nothing is skipped, and the page's clock holds.
'use strict';

class PlkOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.chunks = [];     // Float32Arrays of the stream, oldest first
    this.offset = 0;      // where the first chunk's next frame is (fractional when resampling)
    this.played = 0;      // stream frames played so far
    this.running = false; // the last render quantum ended with stream frames
    this.nextFrame = -1;  // the context frame the next render quantum starts at
    // Stream frames per context frame: 1 where the context runs at the stream's rate.
    this.ratio = (options && options.processorOptions && options.processorOptions.ratio) || 1;
    this.port.onmessage = (message) => this.chunks.push(message.data);
  }

  // The next stream sample, or undefined when the stream has run out.
  next() {
    while (this.chunks.length && this.offset >= this.chunks[0].length) {
      this.offset -= this.chunks[0].length;
      this.chunks.shift();
    }
    if (!this.chunks.length) return undefined;
    const chunk = this.chunks[0];
    const at = Math.floor(this.offset);
    let value = chunk[at];
    const fraction = this.offset - at;
    if (fraction > 0) {  // resampling: between this frame and the next
      const following = at + 1 < chunk.length ? chunk[at + 1] : this.chunks.length > 1 ? this.chunks[1][0] : value;
      value += (following - value) * fraction;
    }
    this.offset += this.ratio;
    return value;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    // The context frame of out[0]. On a busy machine the context now and then renders on
    // without this output for a quantum or a few (currentFrame leaps ahead): none of the
    // stream played over them, so the run ends where the last quantum did and the stream
    // goes on in a new one. And now and then it tells a quantum by the frame of the one
    // before (currentFrame repeats): that quantum is the next one all the same.
    const start = this.nextFrame >= 0 ? Math.max(currentFrame, this.nextFrame) : currentFrame;
    if (this.running && start > this.nextFrame) {
      this.port.postMessage({ start: false, frame: this.nextFrame });
      this.running = false;
    }
    this.nextFrame = start + out.length;
    let written = 0;
    for (; written < out.length; ++written) {
      const value = this.next();
      if (value === undefined) break;
      out[written] = value;
    }
    out.fill(0, written);
    const wasRunning = this.running;
    if (written > 0 && !wasRunning) this.port.postMessage({ start: true, frame: start, played: this.played });
    this.played += written * this.ratio;
    // The stream ran out within this quantum, or right at its start.
    if ((wasRunning || written > 0) && written < out.length) this.port.postMessage({ start: false, frame: start + written });
    this.running = written === out.length;
    return true;
  }
}

registerProcessor('plk-output', PlkOutput);
