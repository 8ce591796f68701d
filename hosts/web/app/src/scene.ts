import * as THREE from 'three';
import type { Environment, Look, Rgba, SlotChange } from '@bridge/jamless.mjs';

const FLOATS_PER_SLOT = 16;
const VIEW_SLOT = 0;
const PROJECTION_SLOT = 1;

// The engine's colours are linear.
function linear(colour: Rgba, into = new THREE.Color()): THREE.Color {
  return into.setRGB(colour[0], colour[1], colour[2], THREE.LinearSRGBColorSpace);
}

// Unit-sized primitives, shared by every object that names them. The engine's plane and
// quad lie in its x-z and x-y planes; three.js builds planes in x-y.
const primitives: Record<string, () => THREE.BufferGeometry> = {
  cube: () => new THREE.BoxGeometry(1, 1, 1),
  sphere: () => new THREE.SphereGeometry(0.5, 16, 12),
  cylinder: () => new THREE.CylinderGeometry(0.5, 0.5, 2, 16),
  capsule: () => new THREE.CapsuleGeometry(0.5, 1, 4, 12),
  plane: () => new THREE.PlaneGeometry(10, 10).rotateX(-Math.PI / 2),
  quad: () => new THREE.PlaneGeometry(1, 1),
  // A player road's arrow: a three-sided cone laid down, its tip along the engine's forward (three.js -z).
  arrow: () => new THREE.ConeGeometry(0.5, 1, 3).rotateX(-Math.PI / 2),
  'car-body': () => new THREE.BoxGeometry(2, 0.75, 4.2),
  'car-cabin': () => new THREE.BoxGeometry(1.8, 0.6, 2.1),
  'car-roof': () => new THREE.BoxGeometry(1.56, 0.1, 1.7),
  'car-wheel': () => new THREE.CylinderGeometry(0.42, 0.42, 0.3, 10).rotateZ(Math.PI / 2),
};
const geometries = new Map<string, THREE.BufferGeometry>();
function geometry(name: string): THREE.BufferGeometry {
  let found = geometries.get(name);
  if (!found) {
    const make = primitives[name];
    if (!make) console.warn(`No mesh named "${name}"; drawing a cube.`);
    found = (make ?? primitives.cube)();
    geometries.set(name, found);
  }
  return found;
}

// A car body readable from above, standing on the ground, the size of the game's car: painted body and roof,
// dark windows round the roof, wheels. Its length runs along the engine's forward (three.js -z after the axis flip).
const glass = new THREE.MeshStandardMaterial({ color: 0x26313d, roughness: 0.3 });
const tyre = new THREE.MeshStandardMaterial({ color: 0x1b1b1b, roughness: 0.9 });
function car(paint: THREE.Material): THREE.Object3D {
  const body = new THREE.Group();
  const part = (name: string, material: THREE.Material, x: number, y: number, z: number) => {
    const mesh = new THREE.Mesh(geometry(name), material);
    mesh.position.set(x, y, z);
    body.add(mesh);
  };
  part('car-body', paint, 0, 0.8, 0);
  part('car-cabin', glass, 0, 1.45, 0.25);
  part('car-roof', paint, 0, 1.8, 0.3);
  for (const x of [-0.92, 0.92]) for (const z of [-1.35, 1.35]) part('car-wheel', tyre, x, 0.45, z);
  return body;
}

// Sprites the game names, tinting the sprite's own colour: lamps, mood and breakdown signs. The crosswalk is
// stripes across the road.
const spriteTints: Record<string, THREE.Color> = Object.fromEntries(
  Object.entries({
    light_red: 0xff3b30,
    light_yellow: 0xffcc00,
    light_green: 0x34c759,
    mood_angry: 0xff3b30,
    mood_sad: 0x5ac8fa,
    mood_horn: 0xffcc00,
    icon_engine_smoke: 0x8e8e93,
    icon_engine_wrench: 0xff9500,
    icon_accident_crash: 0xff3b30,
    icon_accident_bang: 0xff9500,
  }).map(([name, hex]) => [name, new THREE.Color(hex)]),
);
let stripeTexture: THREE.Texture | undefined;
function stripes(): THREE.Texture {
  if (!stripeTexture) {
    const canvas = Object.assign(document.createElement('canvas'), { width: 16, height: 1 });
    const context = canvas.getContext('2d')!;
    context.fillStyle = '#fff';
    for (let x = 1; x < canvas.width; x += 2) context.fillRect(x, 0, 1, 1);
    stripeTexture = new THREE.CanvasTexture(canvas);
    stripeTexture.magFilter = THREE.NearestFilter;
    stripeTexture.colorSpace = THREE.SRGBColorSpace;
  }
  return stripeTexture;
}

function paint(look: Look, material: THREE.MeshStandardMaterial | THREE.MeshBasicMaterial): void {
  const colour = look.colour;
  linear(colour, material.color);
  const tint = look.kind === 'sprite' ? spriteTints[look.name] : undefined;
  if (tint) material.color.multiply(tint);
  material.opacity = colour[3];
  material.transparent = colour[3] < 1 || material.map !== null;
}

// A strip through the points, its colour blending from the first to the last. WebGL draws lines
// one pixel wide, which is enough for the debug lines the game draws.
function line(look: Look): THREE.Object3D {
  const count = look.points.length / 3;
  const colours = new Float32Array(look.points.length);
  const start = linear(look.colour), end = linear(look.endColour), at = new THREE.Color();
  for (let i = 0; i < count; i++) at.lerpColors(start, end, count > 1 ? i / (count - 1) : 0).toArray(colours, i * 3);
  const shape = new THREE.BufferGeometry();
  shape.setAttribute('position', new THREE.Float32BufferAttribute(look.points, 3));
  shape.setAttribute('color', new THREE.BufferAttribute(colours, 3));
  return new THREE.Line(shape, new THREE.LineBasicMaterial({ vertexColors: true }));
}

// Particles fly out from the object and fall, over and over while the system plays.
const PARTICLES = 48;
function particles(look: Look): THREE.Points {
  const velocities = new Float32Array(PARTICLES * 3);
  const colours = new Float32Array(PARTICLES * 3);
  const hue = new THREE.Color();
  for (let i = 0; i < PARTICLES; i++) {
    const angle = Math.random() * Math.PI * 2, spread = 1 + Math.random() * 2;
    velocities.set([Math.cos(angle) * spread, 4 + Math.random() * 3, Math.sin(angle) * spread], i * 3);
    hue.setHSL(Math.random(), 0.85, 0.6).toArray(colours, i * 3);
  }
  const shape = new THREE.BufferGeometry();
  shape.setAttribute('position', new THREE.BufferAttribute(new Float32Array(PARTICLES * 3), 3));
  shape.setAttribute('color', new THREE.BufferAttribute(colours, 3));
  const points = new THREE.Points(shape, new THREE.PointsMaterial({ size: 0.25, vertexColors: true }));
  points.userData = { velocities, age: 0, period: Math.max(look.duration, 0.2) };
  return points;
}
function animate(points: THREE.Points, seconds: number): void {
  const data = points.userData as { velocities: Float32Array; age: number; period: number };
  data.age = (data.age + seconds) % data.period;
  const t = data.age, positions = points.geometry.getAttribute('position') as THREE.BufferAttribute;
  for (let i = 0; i < PARTICLES; i++) {
    const v = data.velocities.subarray(i * 3, i * 3 + 3);
    positions.setXYZ(i, v[0] * t, v[1] * t - 4.9 * t * t, v[2] * t);
  }
  positions.needsUpdate = true;
}

interface Drawn {
  object: THREE.Object3D;
  look: Look;
  material?: THREE.MeshStandardMaterial | THREE.MeshBasicMaterial;
}

function build(look: Look): Drawn {
  switch (look.kind) {
    case 'mesh': {
      const material = new THREE.MeshStandardMaterial({ roughness: 0.8 });
      paint(look, material);
      const object = look.name === 'car' ? car(material) : new THREE.Mesh(geometry(look.name), material);
      return { object, look, material };
    }
    case 'sprite': {
      const material = new THREE.MeshBasicMaterial({ side: THREE.DoubleSide });
      if (look.name === 'crosswalk') material.map = stripes();
      paint(look, material);
      return { object: new THREE.Mesh(geometry('quad'), material), look, material };
    }
    case 'line':
      return { object: line(look), look };
    default:
      return { object: particles(look), look };
  }
}

function dispose(object: THREE.Object3D): void {
  object.traverse((part) => {
    if (part instanceof THREE.Line || part instanceof THREE.Points) {
      part.geometry.dispose();
      (part.material as THREE.Material).dispose();
    }
  });
}

// The three.js side of the engine's drawables: built and rebuilt from the change list,
// placed every frame from the engine's float buffer.
export class SceneView {
  readonly scene = new THREE.Scene();
  readonly camera = new THREE.PerspectiveCamera();
  private readonly drawn = new Map<number, Drawn>();
  private readonly ambient = new THREE.HemisphereLight();

  constructor() {
    this.scene.background = new THREE.Color();
    this.scene.add(this.ambient);
    const sun = new THREE.DirectionalLight(0xffffff, 1.8);
    sun.position.set(-8, 20, 6);
    this.scene.add(sun);
    this.camera.matrixAutoUpdate = false;
  }

  setEnvironment(environment: Environment): void {
    linear(environment.background, this.scene.background as THREE.Color);
    // three.js's ambient gradient has two ends; the engine's horizon colour brightens both.
    const horizon = linear(environment.ambientEquator);
    linear(environment.ambientSky, this.ambient.color).lerp(horizon, 0.25);
    linear(environment.ambientGround, this.ambient.groundColor).lerp(horizon, 0.25);
    this.ambient.intensity = 1.5;
    this.scene.fog = environment.fog ? new THREE.FogExp2(linear(environment.fogColour), environment.fogDensity) : null;
  }

  // Scene drawables only; widgets are the widget layer's.
  apply(change: SlotChange): void {
    if (change.type === 'destroyed') {
      this.remove(change.slot);
      return;
    }
    if (!['mesh', 'sprite', 'line', 'particles'].includes(change.kind)) return;
    const existing = this.drawn.get(change.slot);
    if (existing?.material && existing.look.kind === change.kind && existing.look.name === change.name) {
      paint(change, existing.material);
      existing.look = change;
      existing.object.visible = change.visible;
      return;
    }
    this.remove(change.slot);
    const drawn = build(change);
    drawn.object.matrixAutoUpdate = false;
    drawn.object.visible = change.visible && (change.kind !== 'particles' || change.playing);
    this.scene.add(drawn.object);
    this.drawn.set(change.slot, drawn);
  }

  place(floats: Float32Array): void {
    // three.js derives the camera's inverse (the view) from its world matrix each render.
    this.camera.matrix.fromArray(floats, VIEW_SLOT * FLOATS_PER_SLOT).invert();
    this.camera.matrixWorldNeedsUpdate = true;
    this.camera.projectionMatrix.fromArray(floats, PROJECTION_SLOT * FLOATS_PER_SLOT);
    this.camera.projectionMatrixInverse.copy(this.camera.projectionMatrix).invert();
    for (const [slot, { object }] of this.drawn) {
      object.matrix.fromArray(floats, slot * FLOATS_PER_SLOT);
      object.matrixWorldNeedsUpdate = true;
    }
  }

  // Moves what animates on its own (particles) on by `seconds`.
  tick(seconds: number): void {
    for (const { object } of this.drawn.values()) if (object instanceof THREE.Points && object.visible) animate(object, seconds);
  }

  // Objects currently drawn, for the test hook.
  count(): number {
    return this.drawn.size;
  }

  private remove(slot: number): void {
    const gone = this.drawn.get(slot);
    if (!gone) return;
    this.scene.remove(gone.object);
    gone.material?.dispose();
    dispose(gone.object);
    this.drawn.delete(slot);
  }
}
