// Reads a KTX2 file with ktx-parse and prints "vkFormat WxH orientation"; exits non-zero
// when the file is not a consistent single-level 2D texture.
import { readFileSync } from 'node:fs';
import { read } from 'ktx-parse';

const fail = (why) => {
  console.log(why);
  process.exit(1);
};
const container = read(new Uint8Array(readFileSync(process.argv[2])));
if (container.levels.length !== 1) fail('levels: ' + container.levels.length);
if (container.pixelDepth !== 0 || container.layerCount !== 0 || container.faceCount !== 1) fail('not 2D');
const dfd = container.dataFormatDescriptor[0];
if (!dfd || dfd.samples.length === 0) fail('no data format descriptor');
const level = container.levels[0];
if (container.supercompressionScheme === 0 && level.levelData.byteLength !== level.uncompressedByteLength)
  fail('level length');
const keys = Object.keys(container.keyValue);
if (keys.join() !== [...keys].sort().join()) fail('keys not sorted');
if (typeof container.keyValue.KTXwriter !== 'string') fail('no writer');
console.log(`${container.vkFormat} ${container.pixelWidth}x${container.pixelHeight} ${container.keyValue.KTXorientation}`);
