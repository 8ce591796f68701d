import type { MixLevels, Sound } from '@bridge/jamless.mjs';

// The game names its sounds; with no sound files, each name gets a short tone of its own.
const SCALE = [0, 2, 4, 7, 9]; // a pentatonic scale: any two tones sound well together
function frequencyOf(clip: string): number {
  let hash = 0;
  for (const c of clip) hash = (hash * 31 + c.charCodeAt(0)) >>> 0;
  const step = SCALE[hash % SCALE.length] + 12 * ((hash >>> 8) % 2);
  return 330 * 2 ** (step / 12);
}

const TONE_SECONDS = 0.18;
const OUTPUT_GAIN = 0.25; // the whole mix at 0 dB: loud enough on a phone, never harsh

// The music: a slow arpeggio, up and down through each of four chords (C, A minor, F, G) a bar of eight notes,
// over the chord's root an octave below. Each note rings on into the next, and the loop wraps round seamlessly.
const MUSIC_NOTE_SECONDS = 0.3;
const MUSIC_CHORDS = [[0, 4, 7, 12], [-3, 0, 4, 9], [-7, -3, 0, 5], [-5, -1, 2, 7]];
const MUSIC_PATTERN = [0, 1, 2, 3, 2, 1, 2, 1];
function playMusic(samples: Float32Array, rate: number): void {
  const noteLength = Math.round(MUSIC_NOTE_SECONDS * rate);
  const notes = Math.floor(samples.length / noteLength);
  const add = (start: number, frequency: number, level: number, decay: number, length: number) => {
    for (let i = 0; i < length; i++) {
      const t = i / rate;
      const fade = Math.min(1, i / (0.01 * rate)) * Math.exp(-decay * t) * (1 - i / length);
      samples[(start + i) % samples.length] += level * Math.sin(2 * Math.PI * frequency * t) * fade;
    }
  };
  for (let n = 0; n < notes; n++) {
    const chord = MUSIC_CHORDS[Math.floor(n / MUSIC_PATTERN.length) % MUSIC_CHORDS.length];
    add(n * noteLength, 262 * 2 ** (chord[MUSIC_PATTERN[n % MUSIC_PATTERN.length]] / 12), 0.3, 3, 2 * noteLength);
    if (n % MUSIC_PATTERN.length === 0) add(n * noteLength, 131 * 2 ** (chord[0] / 12), 0.2, 0.6, 8 * noteLength);
  }
}

// Decibels as a gain; -80 dB and below is silence.
function gainOf(decibels: number): number {
  return decibels <= -80 ? 0 : 10 ** (decibels / 20);
}

// A short buzz where the browser can vibrate; nothing at all where it cannot.
export function vibrate(milliseconds: number): void {
  if (typeof navigator.vibrate === 'function') navigator.vibrate(milliseconds);
}

// Plays the engine's sound requests through Web Audio. Nothing sounds before the player's first
// tap or key (browsers forbid it, and a game should not start loud): until then requests are
// dropped, except that looping sounds start at that first gesture.
export class SoundPlayer {
  private context: AudioContext | null = null;
  private output: GainNode | null = null; // the whole mix: its level is the game's mute
  private readonly groups = new Map<string, GainNode>(); // one per mixer group, under the output
  private listener: AnalyserNode | null = null; // hears what goes out, for tests
  private readonly groupListeners = new Map<string, AnalyserNode>(); // hears each group before the mute, likewise
  private levels: MixLevels = { master: 0, groups: {} };
  private readonly tones = new Map<string, AudioBuffer>();
  private readonly playing = new Map<number, AudioBufferSourceNode[]>();
  private readonly waitingLoops = new Map<number, Sound>();

  constructor() {
    // A touch counts as a gesture only when it ends, so a context made at its start may stay suspended:
    // every gesture resumes it until it runs.
    const gestures = ['pointerdown', 'pointerup', 'touchend', 'keydown'];
    const unlock = () => {
      if (!this.context) this.open();
      if (this.context!.state === 'running') gestures.forEach((name) => removeEventListener(name, unlock));
      else void this.context!.resume();
    };
    gestures.forEach((name) => addEventListener(name, unlock));
  }

  private open(): void {
    this.context = new AudioContext();
    this.output = this.context.createGain();
    this.listener = this.context.createAnalyser();
    this.output.connect(this.listener).connect(this.context.destination);
    this.mix(this.levels);
    this.play([...this.waitingLoops.values()]);
    this.waitingLoops.clear();
  }

  // The loudest sample going out just now, 0 … 1, of the whole mix or of one mixer group (before the whole
  // mix's level, so a muted game still hears its groups); 0 before the first gesture.
  loudness(group?: string): number {
    const listener = group === undefined ? this.listener : this.groupListeners.get(group);
    if (!listener || this.context!.state !== 'running') return 0;
    const samples = new Float32Array(listener.fftSize);
    listener.getFloatTimeDomainData(samples);
    return samples.reduce((loudest, sample) => Math.max(loudest, Math.abs(sample)), 0);
  }

  // Follows the engine's mix levels (kept until the context exists).
  mix(levels: MixLevels): void {
    this.levels = levels;
    if (!this.context) return;
    this.output!.gain.value = OUTPUT_GAIN * gainOf(levels.master);
    for (const [name, decibels] of Object.entries(levels.groups)) this.group(name).gain.value = gainOf(decibels);
  }

  private group(name: string): GainNode {
    let node = this.groups.get(name);
    if (!node) {
      node = this.context!.createGain();
      node.gain.value = gainOf(this.levels.groups[name] ?? 0);
      // Through its listener, which passes the sound on unchanged: a listener that leads nowhere may hear nothing.
      const listener = this.context!.createAnalyser();
      node.connect(listener).connect(this.output!);
      this.groups.set(name, node);
      this.groupListeners.set(name, listener);
    }
    return node;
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
    node.buffer = this.tone(sound.clip, sound.loop ? Math.max(sound.length, 0.5) : TONE_SECONDS, sound.group === 'Music');
    node.loop = sound.loop;
    node.playbackRate.value = sound.pitch > 0 ? sound.pitch : 1;
    const gain = context.createGain();
    gain.gain.value = sound.volume;
    node.connect(gain).connect(sound.group ? this.group(sound.group) : this.output!);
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

  // The clip's tone, padded with silence to `seconds` (a loop's period); music fills the period with its tune.
  private tone(clip: string, seconds: number, music: boolean): AudioBuffer {
    const key = `${clip}/${seconds}/${music}`;
    let buffer = this.tones.get(key);
    if (!buffer) {
      const rate = this.context!.sampleRate;
      buffer = this.context!.createBuffer(1, Math.ceil(rate * seconds), rate);
      this.tones.set(key, buffer);
      if (music) {
        playMusic(buffer.getChannelData(0), rate);
        return buffer;
      }
      const samples = buffer.getChannelData(0), frequency = frequencyOf(clip);
      const sounding = Math.min(TONE_SECONDS, seconds) * rate;
      for (let i = 0; i < sounding; i++) {
        const fade = Math.min(1, i / (0.005 * rate)) * (1 - i / sounding) ** 2;
        samples[i] = Math.sin((2 * Math.PI * frequency * i) / rate) * fade;
      }
    }
    return buffer;
  }
}
