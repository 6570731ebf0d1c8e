// The game server's work done by Node.js on the npm `ws` package, for the side-by-side benchmark:
// the same messages for identity, static and private rooms, CRAPS_BET checked against the
// table's chips and the seat's money, booked and relayed to the table, CRAPS_CLEAR, the round's
// clock, the dice, ROUND_RESULT and SYNC, and the settlement of the pass line (with its odds) and
// the field. One process, one thread, as such a server is run.
//
//   node game_peer.js [--port 0] [--betting-seconds 15] [--clock-tick-seconds 1]
//                     [--roll-seconds 5] [--result-seconds 7] [--rate-limit 30] [--rate-burst 60]
// The port it listens on is the first line of its output.
'use strict';

const http = require('http');
const crypto = require('crypto');
const { WebSocketServer } = require('ws');

const options = {
  port: 0, 'betting-seconds': 15, 'clock-tick-seconds': 1, 'roll-seconds': 5, 'result-seconds': 7,
  'rate-limit': 30, 'rate-burst': 60,
};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in options)) throw new Error(`unknown option --${name}`);
  options[name] = Number(process.argv[i + 1]);
}

const PRIVATE_CHIPS = [1000, 2000, 5000, 10000];
const PRIVATE_LIMIT = 1000000000;
const ROOMS = [
  { name: 'Lucky Seven', min: 100, max: 100000, chips: [100, 500, 1000, 5000] },
  { name: 'High Roller', min: 10000, max: 10000000, chips: [10000, 50000, 100000, 500000] },
];
const LINES = new Set(['passline', 'passlineodds', 'field']);
const TRUE_ODDS = { 4: [2, 1], 10: [2, 1], 5: [3, 2], 9: [3, 2], 6: [6, 5], 8: [6, 5] };

const encode = (message) => JSON.stringify(message);
const playerOf = (seat) => ({
  server_id: seat.id, token: seat.id, balance: seat.money, fb_id: seat.fbId, name: seat.name,
  level: seat.level, id: '', avatar_id: seat.avatar,
});

class Table {
  constructor(spec, code) {
    this.spec = spec;
    this.code = code;
    this.seats = [];
    this.round = 0;
    this.comeOut = true;
    this.marker = 0;
    this.open = false;
    this.running = false;
    this.shooter = 0;
    this.ticksTotal = Math.max(1, Math.round(options['betting-seconds'] / options['clock-tick-seconds']));
  }
  // Each broadcast is encoded once.
  broadcast(message, except) {
    const text = encode(message);
    for (const seat of this.seats) if (seat !== except && seat.socket) seat.socket.send(text);
  }
  seat(connection, answerType) {
    let seat = this.seats.find((s) => s.id === connection.id);
    if (!seat) {
      if (this.seats.length >= 4) return this.answer(connection, answerType, false, 'This table is full, please try another one.');
      seat = { id: connection.id, name: connection.name, fbId: connection.fbId, level: connection.level,
        avatar: connection.avatar, money: connection.balance, book: new Map(), socket: connection.socket };
      this.seats.push(seat);
      connection.table = this;
      connection.seatRef = seat;
      this.answer(connection, answerType, true, this.code ? 'Welcome to the private room!' : `Welcome to ${this.spec.name}!`);
      this.broadcast({ type: 'PLAYER_JOINED', token: 0, id: 0, player: playerOf(seat) }, seat);
    } else {
      seat.socket = connection.socket;
      connection.table = this;
      connection.seatRef = seat;
      this.answer(connection, answerType, true, `Welcome back to ${this.spec.name}!`);
    }
    if (!this.running) this.startRound();
  }
  answer(connection, type, success, msg) {
    connection.socket.send(encode({ type, token: 0, id: 0, success, msg,
      room_name: this.code || this.spec.name, room_index: 0 }));
  }
  leave(seat) {
    const index = this.seats.indexOf(seat);
    if (index < 0) return;
    this.seats.splice(index, 1);
    this.broadcast({ type: 'PLAYER_LEFT', TOKEN: seat.id });
    if (this.seats.length === 0 && this.code) privateRooms.delete(this.code);
  }
  refuse(seat, request, why, line) {
    seat.socket.send(encode({ type: 'refused', request, msg: why }));
    if (request === 'CRAPS_BET') seat.socket.send(encode({ type: 'CRAPS_CLEAR', TYPE: 'CRAPS_CLEAR', TOKEN: seat.id, LINE: line }));
  }
  bet(seat, region, amount) {
    const line = region === 'passline' && this.marker !== 0 ? 'passlineodds' : region;
    if (!this.open) return this.refuse(seat, 'CRAPS_BET', 'Bets are closed', line);
    if (!LINES.has(line) || (line === 'passlineodds' && !(seat.book.get('passline') > 0))) {
      return this.refuse(seat, 'CRAPS_BET', 'This bet is not open now', line);
    }
    if (!Number.isSafeInteger(amount) || amount <= 0 || amount % this.spec.chips[0] !== 0) {
      return this.refuse(seat, 'CRAPS_BET', 'Bets are whole positive amounts', line);
    }
    let total = 0;
    for (const value of seat.book.values()) total += value;
    if (total + amount > this.spec.max) return this.refuse(seat, 'CRAPS_BET', 'Table limit reached', line);
    if (amount >= seat.money) return this.refuse(seat, 'CRAPS_BET', 'Not enough chips', line);
    seat.book.set(line, (seat.book.get(line) || 0) + amount);
    seat.money -= amount;
    this.broadcast({ type: 'CRAPS_BET', TYPE: 'CRAPS_BET', TOKEN: seat.id, LINE: line, AMOUNT: String(amount),
      player: playerOf(seat), bet_name: line, bet_value: amount });
    seat.socket.send('{"type":"BET_SUCCESS"}');
  }
  clear(seat, line) {
    const held = seat.book.get(line) || 0;
    if (!this.open) return this.refuse(seat, 'CRAPS_CLEAR', 'Bets are closed');
    if (held <= 0) return this.refuse(seat, 'CRAPS_CLEAR', 'Nothing to clear here');
    if (line === 'passline' && this.marker !== 0) return this.refuse(seat, 'CRAPS_CLEAR', 'A pass line bet stays on a point');
    seat.book.delete(line);
    seat.money += held;
    this.broadcast({ type: 'CRAPS_CLEAR', TYPE: 'CRAPS_CLEAR', TOKEN: seat.id, LINE: line });
  }
  startRound() {
    if (this.seats.length === 0) {
      this.running = false;
      this.open = false;
      return;
    }
    this.running = true;
    this.open = true;
    this.round += 1;
    this.ticksLeft = this.ticksTotal;
    if (this.shooter >= this.seats.length) this.shooter = 0;
    const shooter = this.seats[this.shooter].id;
    this.broadcast({ type: 'ROUND_STARTED', TYPE: 'ROUND_STARTED', TOKEN: shooter, ROUND_ID: String(this.round),
      SHOOTER: shooter, COMEROLL: this.comeOut ? 'True' : 'False', MARKER: String(this.marker) });
    const stamp = clockText(new Date());
    for (const seat of this.seats) {
      if (seat.socket) seat.socket.send(encode({ type: 'timestamp', token: 0, id: 0, timestamp: stamp }));
    }
    this.tick();
  }
  tick() {
    this.broadcast({ type: 'CLOCK_UPDATE', TYPE: 'CLOCK_UPDATE', TOKEN: '', TIME: this.ticksLeft, TOTAL: this.ticksTotal });
    if (this.ticksLeft <= 0) return this.roll();
    this.ticksLeft -= 1;
    setTimeout(() => this.tick(), options['clock-tick-seconds'] * 1000);
  }
  roll() {
    this.open = false;
    const d1 = crypto.randomInt(1, 7);
    const d2 = crypto.randomInt(1, 7);
    const sum = d1 + d2;
    for (const seat of this.seats) this.settle(seat, sum);
    const sevenOut = !this.comeOut && sum === 7;
    if (this.comeOut) {
      if ([4, 5, 6, 8, 9, 10].includes(sum)) {
        this.comeOut = false;
        this.marker = sum;
      }
    } else if (sum === this.marker || sum === 7) {
      this.comeOut = true;
      this.marker = 0;
    }
    if (sevenOut && this.seats.length > 0) this.shooter = (this.shooter + 1) % this.seats.length;
    const shooter = this.seats.length ? this.seats[Math.min(this.shooter, this.seats.length - 1)].id : '';
    this.broadcast({ type: 'DICE_ROLLED', TYPE: 'DICE_ROLLED', TOKEN: shooter, DICE1: String(d1), DICE2: String(d2), SHOOTER: shooter });
    setTimeout(() => this.announceResult(), options['roll-seconds'] * 1000);
  }
  // The pass line (and its odds) and the field, in the phase the dice were thrown in.
  settle(seat, sum) {
    const field = seat.book.get('field') || 0;
    if (field > 0) {
      seat.book.delete('field');
      if (sum === 2 || sum === 12) seat.money += field * 3;
      else if ([3, 4, 9, 10, 11].includes(sum)) seat.money += field * 2;
    }
    const pass = seat.book.get('passline') || 0;
    const odds = seat.book.get('passlineodds') || 0;
    if (this.comeOut) {
      if (pass > 0 && (sum === 7 || sum === 11)) {
        seat.money += pass * 2;
        seat.book.delete('passline');
      } else if (pass > 0 && (sum === 2 || sum === 3 || sum === 12)) {
        seat.book.delete('passline');
      }
    } else if (sum === this.marker) {
      const [paid, per] = TRUE_ODDS[this.marker];
      seat.money += pass * 2 + odds + Math.floor((odds * paid) / per);
      seat.book.delete('passline');
      seat.book.delete('passlineodds');
    } else if (sum === 7) {
      seat.book.delete('passline');
      seat.book.delete('passlineodds');
    }
  }
  announceResult() {
    this.broadcast({ type: 'ROUND_RESULT', TYPE: 'ROUND_RESULT', TOKEN: '', COMEROLL: this.comeOut ? 'True' : 'False',
      MARKER: String(this.marker) });
    setTimeout(() => this.endRound(), options['result-seconds'] * 1000);
  }
  endRound() {
    for (const seat of this.seats) {
      this.broadcast({ type: 'SYNC', TYPE: 'SYNC', TOKEN: seat.id, KEY: 'MONEY', VAL: String(seat.money) });
    }
    this.startRound();
  }
}

function clockText(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `${two(date.getMonth() + 1)}/${two(date.getDate())}/${date.getFullYear()} ` +
    `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
}

const staticRooms = new Map(ROOMS.map((spec) => [spec.name, new Table(spec, '')]));
const privateRooms = new Map();
const identities = new Map();
const CODE_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';

function newCode() {
  for (;;) {
    let code = '';
    for (let i = 0; i < 10; i++) code += CODE_ALPHABET[crypto.randomInt(CODE_ALPHABET.length)];
    if (!privateRooms.has(code)) return code;
  }
}

const printable = (text) => typeof text === 'string' && text.length <= 64 && !/[\x00-\x1f\x7f]/.test(text);

function handle(connection, text) {
  const at = text.lastIndexOf('<EOF>');
  let json;
  try {
    json = JSON.parse(at >= 0 ? text.slice(0, at) : text);
  } catch (e) {
    return connection.refuse('', 'malformed JSON');
  }
  if (json === null || typeof json !== 'object' || typeof json.type !== 'string') return connection.refuse('', 'the message has no type');
  const type = json.type;
  if (type === 'set_player_info') {
    if (!printable(json.server_id) || json.server_id === '' || json.server_id.startsWith('bot') ||
        !printable(json.name || '') || !printable(json.fb_id || '') ||
        !Number.isSafeInteger(json.balance) || json.balance < 0) {
      return connection.refuse(type, 'server_id must be a short printable id');
    }
    const holder = identities.get(json.server_id);
    if (holder && holder !== connection) return connection.refuse(type, 'this player is already connected');
    identities.set(json.server_id, connection);
    Object.assign(connection, { id: json.server_id, name: json.name || '', fbId: json.fb_id || '',
      balance: json.balance, level: json.level || 0, avatar: json.avatar_id || 0 });
    return connection.socket.send('{"type":"valid_info"}');
  }
  if (!connection.id) return connection.refuse(type, 'say who you are with set_player_info first');
  for (const member of ['TOKEN', 'player_id', 'server_id']) {
    if (member in json && json[member] !== '' && json[member] !== connection.id) {
      return connection.refuse(type, 'a message can only speak for its own seat');
    }
  }
  if (type === 'join_static_room') {
    const table = staticRooms.get(json.room_name);
    if (!table) return connection.answer(type, 'This room does not exist any more.');
    connection.leaveTable(table);
    return table.seat(connection, type);
  }
  if (type === 'create_private_room') {
    connection.leaveTable(null);
    const code = newCode();
    const table = new Table({ name: 'Private Room', min: 0, max: PRIVATE_LIMIT, chips: PRIVATE_CHIPS }, code);
    privateRooms.set(code, table);
    return table.seat(connection, type);
  }
  if (type === 'join_private_room') {
    const name = String(json.room_name || '');
    const table = privateRooms.get(name.toUpperCase());
    if (!table) return connection.answer(type, 'No room with this code. Please check the code and try again.');
    connection.leaveTable(table);
    return table.seat(connection, type);
  }
  if (type === 'leave_room_terminate') return connection.leaveTable(null);
  const table = connection.table;
  if (!table) return connection.refuse(type, 'not seated at a table');
  if (type === 'CRAPS_BET') {
    if (typeof json.bet_name !== 'string' || json.bet_name.length > 32 || typeof json.bet_value !== 'number') {
      return connection.refuse(type, 'bet_name and bet_value are needed');
    }
    return table.bet(connection.seatRef, json.bet_name, json.bet_value);
  }
  if (type === 'CRAPS_CLEAR') {
    if (typeof json.bet_name !== 'string') return connection.refuse(type, 'bet_name is needed');
    return table.clear(connection.seatRef, json.bet_name);
  }
  return connection.refuse(type, 'unknown message type');
}

class Connection {
  constructor(socket) {
    this.socket = socket;
    this.tokens = options['rate-burst'];
    this.refilled = process.hrtime.bigint();
  }
  admit() {
    const now = process.hrtime.bigint();
    this.tokens = Math.min(options['rate-burst'], this.tokens + (Number(now - this.refilled) / 1e9) * options['rate-limit']);
    this.refilled = now;
    if (this.tokens < 1) return false;
    this.tokens -= 1;
    return true;
  }
  refuse(request, why) {
    this.socket.send(encode({ type: 'refused', request, msg: why }));
  }
  answer(type, msg) {
    this.socket.send(encode({ type, token: 0, id: 0, success: false, msg }));
  }
  leaveTable(next) {
    if (this.table && this.table !== next) this.table.leave(this.seatRef);
    if (this.table !== next) {
      this.table = null;
      this.seatRef = null;
    }
  }
  gone() {
    if (this.seatRef) this.seatRef.socket = null;
    this.leaveTable(null);
    if (this.id && identities.get(this.id) === this) identities.delete(this.id);
  }
}

const server = http.createServer((request, response) => {
  response.writeHead(request.url === '/health' ? 200 : 404, { 'content-type': 'application/json' });
  response.end(request.url === '/health' ? '{"status":"ok"}\n' : '{}\n');
});
const wss = new WebSocketServer({ server, perMessageDeflate: false, maxPayload: 65536 });
wss.on('connection', (socket) => {
  const connection = new Connection(socket);
  socket.on('message', (data, binary) => {
    if (!connection.admit()) return;
    if (binary) return connection.refuse('', 'a binary message');
    handle(connection, data.toString());
  });
  socket.on('close', () => connection.gone());
  socket.on('error', () => {});
});
server.listen(options.port, '127.0.0.1', () => {
  process.stdout.write(`${server.address().port}\n`);
});
process.on('SIGTERM', () => process.exit(0));
