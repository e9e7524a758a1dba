// The web output's own scripts run in node, without a browser: the worklet that plays the
// stream (plk_output_worklet.js) driven render quantum by render quantum as a context's
// render thread drives it, and the page's reading of the runs it reports (web_page.js,
// PLK.onRun and PLK.streamAt). What no browser does on demand (a context that renders on
// without the output, a quantum told by the wrong frame) is then a fixture.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const web = path.resolve(__dirname, '../../../platform/web');
const Quantum = 128;  // frames of a render quantum

// The page's side as the emscripten library web_page.js defines it: the scope it runs in
// (whose globals, such as performance and HEAPF64, a test may set), with scope.PLK the
// page's PLK object and scope.library every operation of the library.
function loadPage() {
  const scope = { LibraryManager: { library: {} }, mergeInto: (library, entries) => Object.assign(library, entries) };
  vm.createContext(scope);
  vm.runInContext(fs.readFileSync(path.join(web, 'web_page.js'), 'utf8'), scope);
  scope.library = scope.LibraryManager.library;
  scope.PLK = scope.library.$PLK;
  return scope;
}

// An output as the page makes it: { post(samples), render(currentFrame), page } where
// post hands the worklet a chunk of stream samples, render runs one quantum with the
// global currentFrame at the value given and returns its output, and page is the PLK
// object that takes the worklet's messages, in order, as the page does.
function openOutput() {
  const page = loadPage().PLK;
  let Processor = null;
  const scope = {
    currentFrame: 0,
    AudioWorkletProcessor: class {
      constructor() { this.port = { postMessage: (message) => page.onRun(message), onmessage: null }; }
    },
    registerProcessor: (name, processor) => { Processor = processor; },
  };
  vm.createContext(scope);
  vm.runInContext(fs.readFileSync(path.join(web, 'plk_output_worklet.js'), 'utf8'), scope);
  const processor = new Processor({ processorOptions: { ratio: 1 } });
  return {
    page,
    post: (samples) => processor.port.onmessage({ data: Float32Array.from(samples) }),
    render: (currentFrame) => {
      scope.currentFrame = currentFrame;
      const out = new Float32Array(Quantum);
      processor.process([], [[out]]);
      return out;
    },
  };
}

module.exports = { Quantum, loadPage, openOutput };
