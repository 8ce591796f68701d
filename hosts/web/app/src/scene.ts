import * as THREE from 'three';
import type { Change, Look } from '@bridge/jamless.mjs';

const FLOATS_PER_SLOT = 16;
const VIEW_SLOT = 0;
const PROJECTION_SLOT = 1;

// Unit-sized primitives, shared by every object that names them. The engine's plane and
// quad lie in its x-z and x-y planes; three.js builds planes in x-y.
const primitives: Record<string, () => THREE.BufferGeometry> = {
  cube: () => new THREE.BoxGeometry(1, 1, 1),
  sphere: () => new THREE.SphereGeometry(0.5, 16, 12),
  cylinder: () => new THREE.CylinderGeometry(0.5, 0.5, 2, 16),
  capsule: () => new THREE.CapsuleGeometry(0.5, 1, 4, 12),
  plane: () => new THREE.PlaneGeometry(10, 10).rotateX(-Math.PI / 2),
  quad: () => new THREE.PlaneGeometry(1, 1),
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

// A car body readable from above: painted body and roof, dark windows and wheels.
// Its length runs along the engine's forward (three.js -z after the axis flip).
const glass = new THREE.MeshStandardMaterial({ color: 0x26313d, roughness: 0.3 });
const tyre = new THREE.MeshStandardMaterial({ color: 0x1b1b1b, roughness: 0.9 });
function car(paint: THREE.Material): THREE.Object3D {
  const body = new THREE.Group();
  const part = (g: THREE.BufferGeometry, m: THREE.Material, x: number, y: number, z: number) => {
    const mesh = new THREE.Mesh(g, m);
    mesh.position.set(x, y, z);
    body.add(mesh);
  };
  part(geometry('car-body'), paint, 0, 0, 0);
  part(geometry('car-cabin'), glass, 0, 0.36, 0.1);
  part(geometry('car-roof'), paint, 0, 0.58, 0.1);
  for (const x of [-0.45, 0.45]) for (const z of [-0.6, 0.6]) part(geometry('car-wheel'), tyre, x, -0.15, z);
  return body;
}
Object.assign(primitives, {
  'car-body': () => new THREE.BoxGeometry(1, 0.4, 2),
  'car-cabin': () => new THREE.BoxGeometry(0.84, 0.32, 1.0),
  'car-roof': () => new THREE.BoxGeometry(0.88, 0.08, 1.04),
  'car-wheel': () => new THREE.CylinderGeometry(0.2, 0.2, 0.16, 10).rotateZ(Math.PI / 2),
});

function paint(look: Look): THREE.MeshStandardMaterial {
  const [r, g, b, a] = look.colour;
  return new THREE.MeshStandardMaterial({
    color: new THREE.Color().setRGB(r, g, b, THREE.LinearSRGBColorSpace),
    transparent: a < 1,
    opacity: a,
    roughness: 0.8,
  });
}

interface Drawn {
  object: THREE.Object3D;
  material: THREE.MeshStandardMaterial;
}

// The three.js side of the engine's drawables: built and rebuilt from the change list,
// placed every frame from the engine's float buffer.
export class SceneView {
  readonly scene = new THREE.Scene();
  readonly camera = new THREE.PerspectiveCamera();
  private readonly drawn = new Map<number, Drawn>();

  constructor() {
    this.scene.background = new THREE.Color(0x8fb8d8);
    this.scene.add(new THREE.HemisphereLight(0xdde6f5, 0x5a5650, 1.6));
    const sun = new THREE.DirectionalLight(0xffffff, 1.8);
    sun.position.set(-8, 20, 6);
    this.scene.add(sun);
    this.camera.matrixAutoUpdate = false;
  }

  // Meshes only; widgets are the widget layer's.
  apply(change: Change): void {
    if (change.type === 'destroyed') {
      this.remove(change.slot);
      return;
    }
    if (change.kind !== 'mesh') return;
    const existing = this.drawn.get(change.slot);
    if (change.type === 'changed' && existing && existing.object.userData.mesh === change.mesh) {
      existing.material.color.setRGB(change.colour[0], change.colour[1], change.colour[2], THREE.LinearSRGBColorSpace);
      existing.material.opacity = change.colour[3];
      existing.material.transparent = change.colour[3] < 1;
      existing.object.visible = change.visible;
      return;
    }
    this.remove(change.slot);
    const material = paint(change);
    const object = change.mesh === 'car' ? car(material) : new THREE.Mesh(geometry(change.mesh), material);
    object.userData.mesh = change.mesh;
    object.matrixAutoUpdate = false;
    object.visible = change.visible;
    this.scene.add(object);
    this.drawn.set(change.slot, { object, material });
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

  // Objects currently drawn, for the test hook.
  count(): number {
    return this.drawn.size;
  }

  private remove(slot: number): void {
    const gone = this.drawn.get(slot);
    if (!gone) return;
    this.scene.remove(gone.object);
    gone.material.dispose();
    this.drawn.delete(slot);
  }
}
