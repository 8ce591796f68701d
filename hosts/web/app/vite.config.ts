import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

// The wasm build writes the bridge module here (./jamless web builds it first).
const bridgeDir = process.env.JAMLESS_BRIDGE_DIR ?? fileURLToPath(new URL('../../../build/web/hosts/web/bridge', import.meta.url));

export default defineConfig({
  base: './',
  resolve: { alias: { '@bridge': bridgeDir } },
  server: { host: '127.0.0.1', strictPort: true, fs: { allow: ['.', bridgeDir] } },
  preview: { host: '127.0.0.1', port: 8080, strictPort: true },
  build: { outDir: process.env.JAMLESS_WEB_OUT ?? '../../../build/web/site', emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 800 },
});
