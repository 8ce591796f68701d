import type { Sound } from '@bridge/jamless.mjs';

// The game names its sounds; with no sound files, each name gets a short tone of its own.
const SCALE = [0, 2, 4, 7, 9]; // a pentatonic scale: any two tones sound well together
function frequencyOf(clip: string): number {
  let hash = 0;
  for (const c of clip) hash = (hash * 31 + c.charCodeAt(0)) >>> 0;
  const step = SCALE[hash % SCALE.length] + 12 * ((hash >>> 8) % 2);
  return 330 * 2 ** (step / 12);
}

const TONE_SECONDS = 0.18;

// Plays the engine's sound requests through Web Audio. Nothing sounds before the player's first
// tap or key (browsers forbid it, and a game should not start loud): until then requests are
// dropped, except that looping sounds start at that first gesture.
export class SoundPlayer {
  private context: AudioContext | null = null;
  private output: GainNode | null = null;
  private readonly tones = new Map<string, AudioBuffer>();
  private readonly playing = new Map<number, AudioBufferSourceNode[]>();
  private readonly waitingLoops = new Map<number, Sound>();

  constructor() {
    const unlock = () => {
      removeEventListener('pointerdown', unlock);
      removeEventListener('keydown', unlock);
      this.context = new AudioContext();
      this.output = this.context.createGain();
      this.output.gain.value = 0.25;
      this.output.connect(this.context.destination);
      this.play([...this.waitingLoops.values()]);
      this.waitingLoops.clear();
    };
    addEventListener('pointerdown', unlock);
    addEventListener('keydown', unlock);
  }

  play(sounds: Sound[]): void {
    for (const sound of sounds) {
      if (!this.context) {
        if (sound.kind === 'play' && sound.loop) this.waitingLoops.set(sound.source, sound);
        else if (sound.kind !== 'oneshot') this.waitingLoops.delete(sound.source);
        continue;
      }
      if (sound.kind !== 'oneshot') this.silence(sound.source);
      if (sound.kind !== 'stop') this.start(sound);
    }
  }

  private start(sound: Sound): void {
    const context = this.context!;
    const node = context.createBufferSource();
    node.buffer = this.tone(sound.clip, sound.loop ? Math.max(sound.length, 0.5) : TONE_SECONDS);
    node.loop = sound.loop;
    node.playbackRate.value = sound.pitch > 0 ? sound.pitch : 1;
    const gain = context.createGain();
    gain.gain.value = sound.volume;
    node.connect(gain).connect(this.output!);
    node.start();
    const nodes = this.playing.get(sound.source) ?? [];
    nodes.push(node);
    this.playing.set(sound.source, nodes);
    node.onended = () => nodes.splice(nodes.indexOf(node), 1);
  }

  private silence(source: number): void {
    for (const node of this.playing.get(source) ?? []) node.stop();
    this.playing.delete(source);
  }

  // The clip's tone, padded with silence to `seconds` (a loop's period).
  private tone(clip: string, seconds: number): AudioBuffer {
    const key = `${clip}/${seconds}`;
    let buffer = this.tones.get(key);
    if (!buffer) {
      const rate = this.context!.sampleRate;
      buffer = this.context!.createBuffer(1, Math.ceil(rate * seconds), rate);
      const samples = buffer.getChannelData(0), frequency = frequencyOf(clip);
      const sounding = Math.min(TONE_SECONDS, seconds) * rate;
      for (let i = 0; i < sounding; i++) {
        const fade = Math.min(1, i / (0.005 * rate)) * (1 - i / sounding) ** 2;
        samples[i] = Math.sin((2 * Math.PI * frequency * i) / rate) * fade;
      }
      this.tones.set(key, buffer);
    }
    return buffer;
  }
}
