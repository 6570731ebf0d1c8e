// The backend's session upload and weekly board done by Node.js, for the side-by-side benchmark:
// the same signed session tokens, the same checks of the uploaded record, the same statements on
// the same schema (SQLite through better-sqlite3, PostgreSQL through pg) and the same answers.
//
//   node backend_peer.js --port 0 --secret SECRET --db PATH.db | postgresql://...
// The port it listens on is the first line of its output.
'use strict';

const http = require('http');
const crypto = require('crypto');

const options = { port: '0', secret: '', db: '' };
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in options)) throw new Error(`unknown option --${name}`);
  options[name] = process.argv[i + 1];
}
if (options.secret.length < 16) throw new Error('--secret needs at least 16 characters');

const BODY_LIMIT = 64 * 1024;
const FIELD_LIMIT = 16 * 1024;
const NAME_LIMIT = 64;
const BOARD_SIZE = 100;
const BOARD_CACHE_MS = 1000;
const MAX_MONEY = 1e15;
const MAX_BALANCE = 1e18;
const COLUMNS = 'id, appid, username, facebook_id, email, balance, multibalance, period, record, created_at, ' +
  'current_login_at, last_login_at, held';
const SESSION_KEYS = [
  ['username', ''], ['email', ''], ['balance', '0'], ['appid', '5'], ['gameplayedOffline', '0'],
  ['gameplayedonline', '0'], ['gameplayedpractice', ''], ['level', '1'], ['platform', ' '], ['userid', null],
  ['multibalance', '0'], ['_rewardprevious', ''], ['_rewardsatus', ''], ['_rewarddata', ''], ['userstats', ''],
  ['levelprogress', '0'], ['login_count', '0'], ['avatar_id', '-1'], ['_dailybettask1', '0'], ['_dailywintask1', '0'],
  ['_dailyroundtask2', 'False'], ['_dailybetspottask3', 'False'], ['_dailybetunlocktask4', 'False'],
  ['_task1completed', 'False'], ['_task2completed', 'False'], ['_task3completed', 'False'],
  ['_task4completed', 'False'], ['_collectedtask1', 'False'], ['_collectedtask2', 'False'],
  ['_collectedtask3', 'False'], ['_collectedtask4', 'False'], ['_language', '0'], ['_activetask1', '0'],
  ['_activetask2', '0'], ['_activetask3', '0'], ['_activetask4', '0'], ['_previoustask4number', '0'],
  ['_dailytaskreward1', '0'], ['_dailytaskreward2', '0'], ['_dailytaskreward3', '0'], ['_dailytaskreward4', '0'],
  ['_previoustask4complete', 'False'],
];

// The database: the same statements with $N parameters on both engines. A transaction runs its
// body on one connection (PostgreSQL) or, on SQLite, synchronously inside BEGIN IMMEDIATE, so no
// other request's statements can come between (better-sqlite3 is synchronous).
let db;
const postgres = options.db.startsWith('postgres');
if (postgres) {
  const { Pool } = require('pg');
  const pool = new Pool({ connectionString: options.db, max: 8 });
  const on = (client) => ({
    one: async (sql, params) => (await client.query({ text: sql, values: params, name: nameOf(sql) })).rows[0],
    all: async (sql, params) => (await client.query({ text: sql, values: params, name: nameOf(sql) })).rows,
    run: async (sql, params) => (await client.query({ text: sql, values: params, name: nameOf(sql) })).rowCount,
  });
  db = on(pool);
  db.transaction = async (body) => {
    const client = await pool.connect();
    try {
      await client.query('BEGIN');
      const result = await body(on(client));
      await client.query('COMMIT');
      return result;
    } catch (error) {
      await client.query('ROLLBACK').catch(() => {});
      throw error;
    } finally {
      client.release();
    }
  };
} else {
  const Database = require('better-sqlite3');
  const sqlite = new Database(options.db);
  sqlite.pragma('journal_mode = WAL');
  sqlite.pragma('synchronous = NORMAL');
  sqlite.pragma('foreign_keys = ON');
  sqlite.pragma('busy_timeout = 10000');
  sqlite.defaultSafeIntegers(false);
  const statements = new Map();
  const prepared = (sql) => {
    let statement = statements.get(sql);
    if (!statement) {
      statement = sqlite.prepare(sql.replace(/\$(\d+)/g, '?$1'));
      statements.set(sql, statement);
    }
    return statement;
  };
  const bind = (params) => Object.fromEntries(params.map((v, i) => [String(i + 1), v]));
  const sync = {
    one: (sql, params) => prepared(sql).get(bind(params)),
    all: (sql, params) => prepared(sql).all(bind(params)),
    run: (sql, params) => prepared(sql).run(bind(params)).changes,
  };
  db = {
    one: async (sql, params) => sync.one(sql, params),
    all: async (sql, params) => sync.all(sql, params),
    run: async (sql, params) => sync.run(sql, params),
    // The body is synchronous here: it gets the statements' results directly.
    transaction: async (body) => sqlite.transaction(() => body(sync)).immediate(),
  };
}
const names = new Map();
function nameOf(sql) {
  let name = names.get(sql);
  if (!name) {
    name = `s${names.size + 1}`;
    names.set(sql, name);
  }
  return name;
}

function signature(id, issued) {
  return crypto.createHmac('sha256', options.secret).update(`bs1.${id}.${issued}`).digest('hex');
}
const wholeNumber = (text) => (/^[1-9][0-9]{0,18}$/.test(text) ? Number(text) : null);
function verifyToken(authorization) {
  if (!authorization || authorization.length <= 7 || authorization.slice(0, 7).toLowerCase() !== 'bearer ') return null;
  const token = authorization.slice(7).trim();
  if (token.length > 128) return null;
  const [idText, issuedText, given] = token.split('.');
  const id = wholeNumber(idText || '');
  const issued = wholeNumber(issuedText || '');
  if (!id || !issued || typeof given !== 'string') return null;
  const expected = Buffer.from(signature(id, issued));
  const got = Buffer.from(given);
  return got.length === expected.length && crypto.timingSafeEqual(got, expected) ? id : null;
}

function weekStart(now) {
  const day = Math.floor(now / 86400);
  const sinceMonday = (((day + 3) % 7) + 7) % 7;
  return (day - sinceMonday) * 86400;
}
function clientDateTime(moment) {
  const d = new Date(Number(moment) * 1000);
  const two = (n) => String(n).padStart(2, '0');
  return `${two(d.getUTCMonth() + 1)}/${two(d.getUTCDate())}/${d.getUTCFullYear()} ` +
    `${two(d.getUTCHours())}:${two(d.getUTCMinutes())}:${two(d.getUTCSeconds())}`;
}
function storedRecord(account) {
  try {
    const record = JSON.parse(account.record);
    return record && typeof record === 'object' && !Array.isArray(record) ? record : {};
  } catch (e) {
    return {};
  }
}
const textOf = (record, key, fallback) => (typeof record[key] === 'string' ? record[key] : fallback);
function registerPayload(account, token, record = storedRecord(account)) {
  const out = { id: Number(account.id) };
  for (const [key, value] of SESSION_KEYS) {
    if (key === 'userid') out[key] = account.facebook_id ? Number(account.facebook_id) || 0 : 0;
    else if (key === 'username') out[key] = account.username;
    else if (key === 'appid') out[key] = account.appid;
    else if (key === 'balance') out[key] = String(account.balance);
    else if (key === 'multibalance') out[key] = String(account.multibalance);
    else out[key] = textOf(record, key, value);
  }
  out.wins = textOf(record, 'wins', '0');
  out.current_login_at = clientDateTime(account.current_login_at);
  out.last_login_at = clientDateTime(account.last_login_at);
  if (token) out.token = token;
  return out;
}
function dashboardPayload(account) {
  const record = storedRecord(account);
  return {
    id: Number(account.id), userid: account.facebook_id || '0', username: account.username,
    level: textOf(record, 'level', '1'), balance: String(Number(account.balance) + Number(account.held)), multibalance: String(account.multibalance),
    avatar_id: textOf(record, 'avatar_id', '-1'), userstats: textOf(record, 'userstats', ''), appid: account.appid,
    email: '', platform: textOf(record, 'platform', ' '), gameplayedOffline: textOf(record, 'gameplayedOffline', '0'),
    gameplayedonline: textOf(record, 'gameplayedonline', '0'), gameplayedpractice: textOf(record, 'gameplayedpractice', ''),
    login_count: textOf(record, 'login_count', '0'), wins: textOf(record, 'wins', '0'),
    current_login_at: clientDateTime(account.current_login_at), last_login_at: clientDateTime(account.last_login_at),
  };
}
const envelope = (message, payload, success) => JSON.stringify({ message, payload, success });

class Refusal extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}
const refuse = (status, message) => {
  throw new Refusal(status, message);
};
function textMember(body, key, limit) {
  const value = body[key];
  if (value === undefined || value === null) return '';
  if (typeof value !== 'string') refuse(400, `"${key}" must be a string`);
  if (value.length > limit) refuse(400, `"${key}" is too long`);
  return value;
}

async function sessionUpload(request, idText, bodyText) {
  const id = wholeNumber(idText);
  if (!id) refuse(400, 'The player id is not a number');
  if (verifyToken(request.headers.authorization) !== id) refuse(401, 'Sign in again: the session token is missing or wrong');
  const account = await db.one(`SELECT ${COLUMNS} FROM accounts WHERE id = $1`, [id]);
  if (!account) refuse(404, 'No such account');
  let body;
  try {
    body = JSON.parse(bodyText);
  } catch (e) {
    refuse(400, 'The body is not valid JSON');
  }
  if (!body || typeof body !== 'object' || Array.isArray(body)) refuse(400, 'The body must be a JSON object');
  const keys = Object.keys(body);
  if (keys.length > 200) refuse(400, 'The session record has too many members');
  const record = {};
  for (const key of keys) {
    if (key.length > 64) refuse(400, 'A member name is too long');
    if (key === 'userid') continue;
    const value = body[key];
    if (typeof value === 'string') textMember(body, key, FIELD_LIMIT);
    else if (value !== null && typeof value !== 'number' && typeof value !== 'boolean') refuse(400, `"${key}" must be a string`);
    record[key] = value;
  }
  const username = textMember(body, 'username', NAME_LIMIT);
  const numberText = (key) => {
    const text = textMember(body, key, 32);
    if (text === '') return 0;
    if (!/^-?[0-9]{1,18}$/.test(text)) refuse(400, `"${key}" must be a whole number`);
    return Number(text);
  };
  const balance = numberText('balance');
  const multibalance = numberText('multibalance');
  const level = numberText('level');
  const appid = textMember(body, 'appid', 16);
  if (appid !== '' && appid !== account.appid) refuse(400, '"appid" is not this account\'s application');
  const now = Math.floor(Date.now() / 1000);
  const recordText = JSON.stringify(record);
  const write = { username: username || account.username, record: recordText, now, period: weekStart(now) };
  const claim = textMember(body, 'balance', 32) === '' ? null : balance;
  const outcome = await db.transaction((tx) => (postgres ? runAsync : runSync)(saveSession(id, write, claim, level), tx));
  if (outcome.status === 'noAccount') refuse(404, 'No such account');
  // The row as the write left it, as the backend builds it.
  const saved = { ...account, username: write.username, balance: outcome.balance, record: recordText,
    period: write.period, last_login_at: account.current_login_at, current_login_at: now };
  const token = `${id}.${now}.${signature(id, now)}`;
  if (outcome.status === 'refused') {
    return [409, envelope('The balance was not accepted; the payload holds the account\'s balance',
      registerPayload(saved, token, record), false)];
  }
  return envelope('Session updated', registerPayload(saved, token, record), true);
}

// The ledger's session upload, as statements: the account's row (locked first on PostgreSQL), the
// claim judged against the plausible increase, a change moved with its entry, the record stored.
// Yields [method, sql, params] and takes each result back.
function* saveSession(account, write, claimed, claimedLevel) {
  const out = { status: 'noAccount', claim: claimed ?? 0, balance: 0, bound: 0 };
  if (postgres) yield ['run', 'SELECT id FROM accounts WHERE id = $1 FOR UPDATE', [account]];
  const row = yield ['one', 'SELECT balance, claimed_at, record, (SELECT COUNT(*) FROM holds WHERE account_id = $1 AND open = 1) AS open_holds, ' +
    '(SELECT COALESCE(MAX(id), 0) FROM ledger WHERE account_id = $1) AS last_entry FROM accounts WHERE id = $1', [account]];
  if (!row) return out;
  const balance = Number(row.balance);
  let storedLevel = 1;
  try {
    const stored = JSON.parse(row.record || '{}');
    if (stored && typeof stored === 'object' && typeof stored.level === 'string') {
      storedLevel = Math.max(1, parseInt(stored.level, 10) || 1);
    }
  } catch (e) {
    // An unreadable record counts as level 1.
  }
  out.balance = balance;
  let accepted = false;
  const claim = out.claim;
  if (Number(row.open_holds) > 0) {
    out.status = 'onHold';
  } else if (claimed === null) {
    out.status = 'accepted';
  } else if (claim < 0 || claim > MAX_MONEY) {
    out.status = 'refused';
  } else if (claim === balance) {
    out.status = 'accepted';
    accepted = true;
  } else {
    out.bound = claim > balance ? plausibleGain(write.now - Number(row.claimed_at), storedLevel, claimedLevel) : 0;
    out.status = 'refused';
    if (claim < balance || claim - balance <= out.bound) {
      const moved = yield* move(account, 'session', claim - balance, `session:${account}:${row.last_entry}`, write.now);
      if (moved !== null) {
        out.balance = moved;
        out.status = 'accepted';
        accepted = true;
      }
    }
  }
  yield ['run', 'UPDATE accounts SET username = $2, record = $3, period = $4, last_login_at = current_login_at, ' +
    'current_login_at = $5, claimed_at = CASE WHEN $6 = 1 THEN $5 ELSE claimed_at END WHERE id = $1',
  [account, write.username, write.record, write.period, write.now, accepted ? 1 : 0]];
  return out;
}

// A movement of the balance with its entry: the balance after it, or null when the balance
// cannot take it (a reference applied before changes nothing either).
function* move(account, kind, amount, ref, now) {
  if (postgres) {
    const row = yield ['one', 'WITH fresh AS (SELECT NOT EXISTS (SELECT 1 FROM ledger WHERE ref = $5) AS ok), ' +
      'moved AS (UPDATE accounts SET balance = balance + $3::bigint WHERE id = $1::bigint ' +
      'AND (SELECT ok FROM fresh) AND balance + $3::bigint BETWEEN 0 AND $6::bigint RETURNING balance), ' +
      'entry AS (INSERT INTO ledger (account_id, kind, amount, balance, created_at, ref) ' +
      'SELECT $1::bigint, $2::text, $3::bigint, balance, $4::bigint, $5::text FROM moved RETURNING balance) ' +
      'SELECT (SELECT ok FROM fresh)::int AS ok, (SELECT balance FROM entry) AS balance',
    [account, kind, amount, now, ref, MAX_BALANCE]];
    return row.ok === 1 && row.balance !== null ? Number(row.balance) : null;
  }
  if (yield ['one', 'SELECT 1 FROM ledger WHERE ref = $1', [ref]]) return null;
  const changed = amount < 0
    ? yield ['one', 'UPDATE accounts SET balance = balance - $1 WHERE id = $2 AND balance >= $1 RETURNING balance', [-amount, account]]
    : yield ['one', 'UPDATE accounts SET balance = balance + $1 WHERE id = $2 AND balance <= $3 RETURNING balance',
      [amount, account, MAX_BALANCE - amount]];
  if (!changed) return null;
  yield ['run', 'INSERT INTO ledger (account_id, kind, amount, balance, created_at, ref) VALUES ($1, $2, $3, $4, $5, $6)',
    [account, kind, amount, changed.balance, now, ref]];
  return Number(changed.balance);
}

function runSync(steps, tx) {
  let next = steps.next();
  while (!next.done) {
    const [method, sql, params] = next.value;
    next = steps.next(tx[method](sql, params));
  }
  return next.value;
}
async function runAsync(steps, tx) {
  let next = steps.next();
  while (!next.done) {
    const [method, sql, params] = next.value;
    next = steps.next(await tx[method](sql, params));
  }
  return next.value;
}

// The most a session upload may raise the balance over `seconds`, as the backend's bound.
const TABLE_UNLOCK = [1, 2, 4, 7, 11, 16, 21, 28, 36, 45, 50];
const TABLE_LIMIT = [5000, 10000, 20000, 50000, 500000, 1000000, 10000000, 50000000, 100000000, 500000000, 1000000000];
const CEILING = 1e15;
const mulAdd = (a, b, c) => (a !== 0 && b > Math.floor((CEILING - c) / a) ? CEILING : Math.min(CEILING, a * b + c));
function plausibleGain(seconds, storedLevel, claimedLevel) {
  seconds = Math.min(Math.max(seconds, 0), 100 * 365 * 24 * 3600);
  const rolls = Math.floor(seconds / 2) + 1;
  const level = Math.min(Math.max(claimedLevel, 1), Math.max(1, storedLevel + rolls));
  let limit = TABLE_LIMIT[0];
  TABLE_UNLOCK.forEach((unlock, i) => {
    if (level >= unlock) limit = TABLE_LIMIT[i];
  });
  let gain = 2000000;
  gain = mulAdd(Math.floor(seconds / 7200) + 1, 100000, gain);
  gain = mulAdd(Math.floor(seconds / 14400) + 1, 100000, gain);
  gain = mulAdd(Math.floor(seconds / 86400) + 1, 300000, gain);
  return mulAdd(rolls, 30 * limit, gain);
}

const boards = new Map();
async function weeklyBoard(appid, idText) {
  if (!/^[0-9A-Za-z_-]{1,16}$/.test(appid)) refuse(400, 'The application id is not valid');
  const id = wholeNumber(idText);
  if (!id) refuse(400, 'The player id is not a number');
  const now = Math.floor(Date.now() / 1000);
  const period = weekStart(now);
  const key = `${appid}/${period}`;
  let board = boards.get(key);
  if (!board || Date.now() - board.made > BOARD_CACHE_MS) {
    const rows = await db.all(`SELECT ${COLUMNS} FROM accounts WHERE appid = $1 AND period = $2 ` +
      'ORDER BY balance + held DESC, id ASC LIMIT $3', [appid, period, BOARD_SIZE]);
    board = { made: Date.now(), ids: rows.map((r) => Number(r.id)), rows: JSON.stringify(rows.map(dashboardPayload)) };
    boards.set(key, board);
  }
  let rank = 0;
  const account = await db.one(`SELECT ${COLUMNS} FROM accounts WHERE id = $1`, [id]);
  if (account && account.appid === appid) {
    const shown = board.ids.indexOf(Number(account.id));
    if (shown >= 0) {
      rank = shown + 1;
    } else if (Number(account.period) === period) {
      const counted = await db.one(
        'SELECT (SELECT COUNT(*) FROM accounts WHERE appid = $1 AND period = $2 AND balance + held > $3) + ' +
          '(SELECT COUNT(*) FROM accounts WHERE appid = $1 AND period = $2 AND balance + held = $3 AND id < $4) AS n',
        [appid, period, Number(account.balance) + Number(account.held), account.id]);
      rank = Math.max(Number(counted.n) + 1, board.ids.length + 1);
    }
  }
  return `{"message":"${rank}","payload":${board.rows},"success":true,"timeleft":"${clientDateTime(period)}"}`;
}

async function route(request, body) {
  const path = request.url.split('?')[0].split('/').filter((p) => p !== '');
  if (path[0] === 'usersession' && path.length === 2) {
    if (request.method !== 'PATCH') refuse(405, 'Use PATCH here');
    return sessionUpload(request, path[1], body);
  }
  if (path[0] === 'userleaderboard' && path.length === 3) {
    if (request.method !== 'GET') refuse(405, 'Use GET here');
    return weeklyBoard(path[1], path[2]);
  }
  refuse(404, 'No such endpoint');
}

const server = http.createServer((request, response) => {
  const chunks = [];
  let size = 0;
  request.on('data', (chunk) => {
    size += chunk.length;
    if (size <= BODY_LIMIT) chunks.push(chunk);
  });
  request.on('end', () => {
    const answer = (status, text) => {
      response.writeHead(status, { 'content-type': 'application/json', 'cache-control': 'no-store',
        'content-length': Buffer.byteLength(text) });
      response.end(text);
    };
    if (size > BODY_LIMIT) return answer(413, envelope('The body is too large', null, false));
    route(request, Buffer.concat(chunks).toString()).then((text) => (Array.isArray(text) ? answer(...text) : answer(200, text)), (error) => {
      if (error instanceof Refusal) return answer(error.status, envelope(error.message, null, false));
      answer(500, envelope('The request could not be completed', null, false));
    });
  });
});
server.keepAliveTimeout = 15000;
server.listen(Number(options.port), '127.0.0.1', () => process.stdout.write(`${server.address().port}\n`));
process.on('SIGTERM', () => process.exit(0));
