import * as THREE from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';
import type { Environment, Look, Rgba, SlotChange } from '@bridge/jamless.mjs';
import { Batch, type Instance } from './batches';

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

// The parts of a drawn shape: the painted ones take the drawable's colour, the others keep their own material.
interface Part {
  name: string;
  geometry: () => THREE.BufferGeometry;
  material?: THREE.Material;
}

// Unit boxes and cylinders moved into place and merged, so that a shape of many pieces is one geometry.
function pieces(...placed: [THREE.BufferGeometry, number, number, number][]): THREE.BufferGeometry {
  return mergeGeometries(placed.map(([piece, x, y, z]) => piece.translate(x, y, z)));
}

// A low-poly car the size of the game's car, standing on the ground: painted body and roof, dark windows round the
// roof, wheels. Its length runs along the engine's forward (three.js -z after the axis flip).
const glass = new THREE.MeshStandardMaterial({ color: 0x26313d, roughness: 0.3 });
const tyre = new THREE.MeshStandardMaterial({ color: 0x1b1b1b, roughness: 0.9 });
const wheels: [number, number][] = [[-0.92, -1.35], [-0.92, 1.35], [0.92, -1.35], [0.92, 1.35]];
const carParts: Part[] = [
  { name: 'car-paint', geometry: () => pieces([new THREE.BoxGeometry(2, 0.75, 4.2), 0, 0.8, 0],
                                               [new THREE.BoxGeometry(1.56, 0.1, 1.7), 0, 1.8, 0.3]) },
  { name: 'car-glass', geometry: () => new THREE.BoxGeometry(1.8, 0.6, 2.1).translate(0, 1.45, 0.25), material: glass },
  { name: 'car-wheels', material: tyre, geometry: () => pieces(...wheels.map(([x, z]): [THREE.BufferGeometry, number, number, number] =>
      [new THREE.CylinderGeometry(0.42, 0.42, 0.3, 10).rotateZ(Math.PI / 2), x, 0.45, z])) },
];
// An angry car (the game paints it "car_red") also carries a red diamond above its roof, so that its mood does not
// rest on its colour alone.
const angryMarker: Part = {
  name: 'angry-marker',
  geometry: () => new THREE.OctahedronGeometry(1.2).scale(1, 1.5, 1).translate(0, 5, 0),
  material: new THREE.MeshBasicMaterial({ color: 0xff2d20 }),
};
// Cars are drawn two and a half times the game's car, so that a phone shows them over a whole level; cars keep
// 8 units to the car ahead, which still leaves a gap between queued ones.
const CAR_DRAWN_SCALE = 2.5;
const drawnCarParts: Part[] = carParts.map((part) => ({
  ...part,
  geometry: () => part.geometry().scale(CAR_DRAWN_SCALE, CAR_DRAWN_SCALE, CAR_DRAWN_SCALE),
}));
function partsOf(look: Look): Part[] {
  if (look.name !== 'car') return [{ name: look.name, geometry: () => geometry(look.name) }];
  return look.material === 'car_red' ? [...drawnCarParts, angryMarker] : drawnCarParts;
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

// The drawable's colour, tinted for the sprites the game names.
function colourOf(look: Look, into: THREE.Color): THREE.Color {
  linear(look.colour, into);
  const tint = look.kind === 'sprite' ? spriteTints[look.name] : undefined;
  return tint ? into.multiply(tint) : into;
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

// Particles fly out from the object and fall, over and over while the system plays: confetti, big enough to see
// over a whole level.
const PARTICLES = 160;
const FLAKE_SIZE = 2.2;
function particles(look: Look): THREE.Points {
  const velocities = new Float32Array(PARTICLES * 3);
  const colours = new Float32Array(PARTICLES * 3);
  const hue = new THREE.Color();
  for (let i = 0; i < PARTICLES; i++) {
    const angle = Math.random() * Math.PI * 2, spread = 6 + Math.random() * 18;
    velocities.set([Math.cos(angle) * spread, 14 + Math.random() * 14, Math.sin(angle) * spread], i * 3);
    hue.setHSL(Math.random(), 0.9, 0.55).toArray(colours, i * 3);
  }
  const shape = new THREE.BufferGeometry();
  shape.setAttribute('position', new THREE.BufferAttribute(new Float32Array(PARTICLES * 3), 3));
  shape.setAttribute('color', new THREE.BufferAttribute(colours, 3));
  const points = new THREE.Points(shape, new THREE.PointsMaterial({ size: FLAKE_SIZE, vertexColors: true }));
  points.frustumCulled = false;
  points.userData = { velocities, age: 0, period: Math.max(look.duration, 0.2) };
  return points;
}
function animate(points: THREE.Points, seconds: number): void {
  const data = points.userData as { velocities: Float32Array; age: number; period: number };
  data.age = (data.age + seconds) % data.period;
  const t = data.age, positions = points.geometry.getAttribute('position') as THREE.BufferAttribute;
  for (let i = 0; i < PARTICLES; i++) {
    const v = data.velocities.subarray(i * 3, i * 3 + 3);
    positions.setXYZ(i, v[0] * t, v[1] * t - 9.8 * t * t, v[2] * t);
  }
  positions.needsUpdate = true;
}

// A drawable as instances of batches (meshes, sprites), or as an object of its own (lines, particles).
interface Drawn {
  look: Look;
  instances?: [Batch, Instance][];
  object?: THREE.Object3D;
}

function ownObject(look: Look): THREE.Object3D {
  return look.kind === 'line' ? line(look) : particles(look);
}

function dispose(object: THREE.Object3D): void {
  object.traverse((part) => {
    if (part instanceof THREE.Line || part instanceof THREE.Points) {
      part.geometry.dispose();
      (part.material as THREE.Material).dispose();
    }
  });
}

const SHADOW_MAP_SIZE = 2048;
const SUN_HEIGHT = 300;
// Room beyond the view's corners, for the shadows of what stands just outside it.
const SHADOW_MARGIN = 1.1;
const SCREEN_CORNERS: [number, number][] = [[-1, -1], [1, -1], [1, 1], [-1, 1]];
const SUN_DIRECTION = new THREE.Vector3(-0.45, 1, 0.35).normalize().multiplyScalar(SUN_HEIGHT);

// The three.js side of the engine's drawables: built and rebuilt from the change list,
// placed every frame from the engine's float buffer.
export class SceneView {
  readonly scene = new THREE.Scene();
  readonly camera = new THREE.PerspectiveCamera();
  private readonly drawn = new Map<number, Drawn>();
  private readonly batches = new Map<string, Batch>();
  private readonly ambient = new THREE.HemisphereLight();
  private readonly colour = new THREE.Color();

  private readonly sun = new THREE.DirectionalLight(0xfff4e0, 2.2);
  private readonly seen = new THREE.Vector3();

  constructor() {
    this.scene.background = new THREE.Color();
    this.scene.add(this.ambient);
    // One sun, high in the south-west, casting soft shadows over what the camera sees.
    this.sun.castShadow = true;
    this.sun.shadow.mapSize.set(SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    this.sun.shadow.bias = -0.0005;
    this.sun.shadow.normalBias = 0.3;
    this.sun.shadow.radius = 3;
    this.scene.add(this.sun, this.sun.target);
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
    if (existing?.instances && this.sameBatches(existing.look, change)) {
      existing.look = change;
      this.paint(existing);
      return;
    }
    this.remove(change.slot);
    const drawn: Drawn = { look: change };
    if (change.kind === 'mesh' || change.kind === 'sprite') {
      drawn.instances = this.partsFor(change).map(([key, part]) => {
        const batch = this.batchFor(key, part, change);
        return [batch, batch.add(change.slot, change.visible)];
      });
      this.paint(drawn);
    } else {
      const object = ownObject(change);
      object.matrixAutoUpdate = false;
      object.visible = change.visible && (change.kind !== 'particles' || change.playing);
      this.scene.add(object);
      drawn.object = object;
    }
    this.drawn.set(change.slot, drawn);
  }

  place(floats: Float32Array): void {
    // three.js derives the camera's inverse (the view) from its world matrix each render.
    this.camera.matrix.fromArray(floats, VIEW_SLOT * FLOATS_PER_SLOT).invert();
    this.camera.matrixWorldNeedsUpdate = true;
    this.camera.projectionMatrix.fromArray(floats, PROJECTION_SLOT * FLOATS_PER_SLOT);
    this.camera.projectionMatrixInverse.copy(this.camera.projectionMatrix).invert();
    this.followWithSun();
    for (const batch of this.batches.values()) batch.place(floats);
    for (const [slot, { object }] of this.drawn) {
      if (!object) continue;
      object.matrix.fromArray(floats, slot * FLOATS_PER_SLOT);
      object.matrixWorldNeedsUpdate = true;
    }
  }

  // Moves what animates on its own (particles) on by `seconds`.
  tick(seconds: number): void {
    for (const { object } of this.drawn.values()) if (object instanceof THREE.Points && object.visible) animate(object, seconds);
  }

  // The sun's shadow box over all the ground the camera sees, each screen corner's ground point inside it: ground
  // left outside the box goes unshadowed and reads a shade lighter, a hard-edged wedge across the grass.
  private followWithSun(): void {
    const eye = new THREE.Vector3().setFromMatrixPosition(this.camera.matrix);
    const ahead = new THREE.Vector3(0, 0, -1).transformDirection(this.camera.matrix);
    const distance = ahead.y < -0.05 ? -eye.y / ahead.y : eye.y;
    this.seen.copy(eye).addScaledVector(ahead, distance);
    this.seen.y = 0;
    this.sun.target.position.copy(this.seen);
    this.sun.position.copy(this.seen).add(SUN_DIRECTION);
    this.sun.target.updateMatrixWorld();
    const shadow = this.sun.shadow.camera;
    shadow.position.copy(this.sun.position);
    shadow.lookAt(this.seen);
    shadow.updateMatrixWorld();
    let half = 1;
    const corner = new THREE.Vector3();
    for (const [x, y] of SCREEN_CORNERS) {
      corner.set(x, y, 0.5).applyMatrix4(this.camera.projectionMatrixInverse).applyMatrix4(this.camera.matrix).sub(eye);
      // A corner above the horizon reaches no ground: the box stops a few view distances out.
      const along = corner.y < -1e-3 ? -eye.y / corner.y : (4 * distance) / corner.length();
      corner.multiplyScalar(Math.min(along, (4 * distance) / corner.length())).add(eye);
      corner.applyMatrix4(shadow.matrixWorldInverse);
      half = Math.max(half, Math.abs(corner.x), Math.abs(corner.y));
    }
    half *= SHADOW_MARGIN;
    if (Math.abs(shadow.right - half) > 0.01 * half) {
      shadow.left = shadow.bottom = -half;
      shadow.right = shadow.top = half;
      shadow.far = 4 * half + SUN_HEIGHT;
      shadow.updateProjectionMatrix();
    }
  }

  // The ambient light's two ends as drawn (sRGB hex), for the test hook.
  ambientLight(): { sky: string; ground: string } {
    return { sky: `#${this.ambient.color.getHexString()}`, ground: `#${this.ambient.groundColor.getHexString()}` };
  }

  // Objects currently drawn, for the test hook.
  count(): number {
    return this.drawn.size;
  }

  // The batches of a drawable, by a key that holds all their material shares: the shape and, since a material has
  // one opacity, the drawable's.
  private partsFor(look: Look): [string, Part][] {
    const opacity = look.colour[3];
    if (look.kind === 'sprite') {
      const name = look.name === 'crosswalk' ? 'crosswalk' : 'sprite';
      return [[`${name}|${opacity}`, { name: 'quad', geometry: () => geometry('quad') }]];
    }
    return partsOf(look).map((part) => [`${part.name}|${part.material ? '' : opacity}`, part]);
  }

  private sameBatches(a: Look, b: Look): boolean {
    return a.kind === b.kind && a.name === b.name && a.material === b.material && a.colour[3] === b.colour[3];
  }

  private batchFor(key: string, part: Part, look: Look): Batch {
    let batch = this.batches.get(key);
    if (!batch) {
      const opacity = look.colour[3];
      let material = part.material;
      if (!material && look.kind === 'sprite') {
        const map = look.name === 'crosswalk' ? stripes() : null;
        material = new THREE.MeshBasicMaterial({ side: THREE.DoubleSide, map, opacity, transparent: opacity < 1 || !!map });
      }
      material ??= new THREE.MeshStandardMaterial({ roughness: 0.8, opacity, transparent: opacity < 1 });
      batch = new Batch(this.scene, part.geometry(), material, !part.material);
      this.batches.set(key, batch);
    }
    return batch;
  }

  private paint({ look, instances }: Drawn): void {
    colourOf(look, this.colour);
    for (const [batch, instance] of instances ?? []) {
      instance.visible = look.visible;
      batch.paint(instance, this.colour);
    }
  }

  private remove(slot: number): void {
    const gone = this.drawn.get(slot);
    if (!gone) return;
    for (const [batch, instance] of gone.instances ?? []) batch.remove(instance);
    if (gone.object) {
      this.scene.remove(gone.object);
      dispose(gone.object);
    }
    this.drawn.delete(slot);
  }
}
